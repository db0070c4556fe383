// SPDX-License-Identifier: MIT
#include "app/dialogs/KanjiInfoDialog.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/shell/DataErrors.h"
#include "app/shell/DetailsService.h"
#include "app/shell/HelpId.h"
#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "app/views/CharacterRecords.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/CharacterHeader.h"
#include "app/widgets/FittedText.h"
#include "common/DetailsReader.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Harunami {

namespace {
// Rows of example words the list shows without scrolling at its smallest.
constexpr int VisibleWordRows = 4;
// How many of the most used kanji the frequency ranks cover.
const char* const RankedKanji = "2,500";

// The length is passed, so the text is converted whole even if it holds a null character.
QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The reason of a details failure without the exception's own "Details unavailable: " in front.
QString FailureReason(const QString& failure)
{
    // The note in ShowDetails opens with the same words, which would otherwise appear twice.
    // Reasons that LoadDetails words itself lack the prefix and pass through unchanged.
    const QString prefix = QStringLiteral("Details unavailable: ");
    return failure.startsWith(prefix) ? failure.mid(prefix.size()) : failure;
}
} // namespace

// For example 3 gives "3", 8 the secondary school text, 9 and 10 the names text, and no value the
// "not available" text.
QString GradeText(const std::optional<int>& grade)
{
    if (!grade) {
        return NotAvailableText();
    }
    if (*grade >= 1 && *grade <= 6) {
        return QString::number(*grade);
    }
    if (*grade == 8) {
        return QStringLiteral("secondary school (jōyō)");
    }
    if (*grade == 9 || *grade == 10) {
        return QStringLiteral("names (jinmeiyō)");
    }
    // A number outside the known groups, such as 7, is shown as it is rather than hidden.
    return QString::number(*grade);
}

// Level 2 with old level 3 gives "N2 (old level 3)", level 2 alone "N2", old level 3 alone "old
// level 3", and neither the "not available" text.
QString JlptText(const std::optional<int>& level, const std::optional<int>& oldLevel)
{
    const QString old = oldLevel ? QStringLiteral("old level %1").arg(*oldLevel) : QString();
    if (level) {
        return old.isEmpty() ? QStringLiteral("N%1").arg(*level)
                             : QStringLiteral("N%1 (%2)").arg(*level).arg(old);
    }
    return old.isEmpty() ? NotAvailableText() : old;
}

QString FrequencyText(const std::optional<int>& rank, char32_t codePoint)
{
    // The range runs from the start of the hiragana letters to the end of the katakana block. The
    // ranks cover kanji, so for a kana without one "not among the most used" would mislead; a kana
    // that does have a rank still shows it.
    const bool kana = codePoint >= 0x3041 && codePoint <= 0x30FF;
    if (!rank && kana) {
        return NotAvailableText();
    }
    if (!rank) {
        return QStringLiteral("not among the %1 most used").arg(QLatin1String(RankedKanji));
    }
    return QStringLiteral("%1 of the %2 most used").arg(*rank).arg(QLatin1String(RankedKanji));
}

// Number 85 with the glyph 水 gives "85 水"; when one of the two is absent the other stands alone.
QString RadicalText(const std::optional<int>& number, const std::string& glyph)
{
    if (!number) {
        return glyph.empty() ? NotAvailableText() : Utf8(glyph);
    }
    return glyph.empty() ? QString::number(*number) : QStringLiteral("%1 %2").arg(*number).arg(Utf8(glyph));
}

KanjiInfoDialog::KanjiInfoDialog(QWidget* owner) : QDialog(owner), m_database(GetDatabase())
{
    setWindowTitle(QStringLiteral(" Kanji Info"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    m_onReading = new FittedLabel(QStringLiteral("ON reading"), 1);
    m_kunReading = new FittedLabel(QStringLiteral("KUN reading"), 1);
    m_meaning = new FittedLabel(QStringLiteral("Meaning"), 2);
    m_header = new CharacterHeader({m_onReading, m_kunReading, m_meaning}, this);
    // The fact rows start as "not available" and get their values in ShowDetails, once the dialog
    // is shown.
    m_strokes = new FittedLabel(NotAvailableText(), 1);
    m_grade = new FittedLabel(NotAvailableText(), 1);
    m_jlpt = new FittedLabel(NotAvailableText(), 1);
    m_frequency = new FittedLabel(NotAvailableText(), 1);
    m_radical = new FittedLabel(NotAvailableText(), 1);
    m_header->AddRow(QStringLiteral("Strokes"), m_strokes);
    m_header->AddRow(QStringLiteral("Grade"), m_grade);
    m_header->AddRow(QStringLiteral("JLPT"), m_jlpt);
    m_header->AddRow(QStringLiteral("Frequency"), m_frequency);
    m_header->AddRow(QStringLiteral("Radical"), m_radical);
    m_header->FollowPage(*this, DesignPixels(DesignSize));
    SetHelpId(Canvas(), CanvasHelpId);
    connect(&Canvas(), &DisplayCanvas::clicked, this, &KanjiInfoDialog::Replay);

    m_wordsHeading = new QLabel(QStringLiteral("Example words"), this);
    QFont bold = m_wordsHeading->font();
    bold.setBold(true);
    m_wordsHeading->setFont(bold);
    m_words = new QTreeWidget(this);
    m_words->setColumnCount(3);
    m_words->setHeaderLabels({QStringLiteral("Word"), QStringLiteral("Reading"), QStringLiteral("Meaning")});
    m_words->setRootIsDecorated(false);
    // Lets the view measure one row and use its height for the rest, which suits rows of
    // single-line text.
    m_words->setUniformRowHeights(true);
    m_words->setSelectionMode(QAbstractItemView::NoSelection);
    m_words->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list is for reading only: with no selection, editing or focus, it stays out of the tab
    // order.
    m_words->setFocusPolicy(Qt::NoFocus);
    // Word and reading are as wide as their contents and the meaning gets what is left, so a long
    // meaning may be cut; ShowDetails gives it a tooltip for that reason.
    m_words->header()->setStretchLastSection(true);
    m_words->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_words->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_wordsHeading->setBuddy(m_words);
    const int rowHeight = fontMetrics().height() + DesignY(2);
    // The header, four rows and the frame at top and bottom. The row height is an estimate from
    // the font, as there are no rows to measure yet.
    m_words->setMinimumHeight(m_words->header()->sizeHint().height() + rowHeight * VisibleWordRows +
                              2 * m_words->frameWidth());
    // Made without a parent; adding it to the dialog's layout below gives it one, which then owns
    // it.
    m_detailsNote = new FittedLabel(QString(), 2);
    // An explicit hide outlasts the showing of the dialog, so the note stays away until
    // ShowDetails calls for it.
    m_detailsNote->hide();

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ViewMargins());
    layout->setSpacing(RowSpacing());
    layout->addWidget(m_header);
    layout->addWidget(m_wordsHeading);
    // The stretch gives the word list the extra height when the dialog is enlarged.
    layout->addWidget(m_words, 1);
    layout->addWidget(m_detailsNote);
    layout->addLayout(buttons);
    resize(DesignPixels(DesignSize).expandedTo(sizeHint()));
}

KanjiInfoDialog::~KanjiInfoDialog() = default;

DisplayCanvas& KanjiInfoDialog::Canvas() const
{
    return m_header->Display();
}

// Only loads the data. The widgets are filled in showEvent, so call this before the dialog is
// shown.
void KanjiInfoDialog::SetCharacter(std::uint16_t characterId)
{
    try {
        // The character comes first because its record names the element to load.
        m_character = LoadCharacterRecord(m_database, characterId);
        // The element goes with the character: a failed load leaves none rather than the previous one.
        m_element.reset();
        m_element = LoadElementRecord(m_database, m_character->GetElementId());
    } catch (const HarunamiCommon::DatabaseLoadException& error) {
        ShowMessageBox(nullptr, QString::fromLocal8Bit(error.what()), DatabaseErrorTitle(),
                       MessageIcon::Error, MessageButtons::Ok);
    }
    LoadDetails(characterId);
}

// Afterwards either m_details holds a value or m_detailsFailure gives the reason it does not;
// clearing both first keeps anything of the previous character from staying behind. A failure here
// opens no message box, since ShowDetails puts the reason into the note.
void KanjiInfoDialog::LoadDetails(std::uint16_t characterId)
{
    m_details.reset();
    m_detailsFailure.clear();
    HarunamiCommon::DetailsReader* reader = GetDetails();
    // Without a reader there is nothing to try, and the service supplies the reason.
    if (reader == nullptr) {
        m_detailsFailure = QString::fromStdString(DetailsFailure());
        return;
    }
    try {
        m_details = reader->Load(characterId);
        // An empty result without an exception concerns this character alone, so the details are
        // not marked as damaged and the next character is looked up as usual.
        if (!m_details) {
            m_detailsFailure = QStringLiteral("the details file does not describe this character");
        }
    } catch (const HarunamiCommon::DetailsUnavailableException& error) {
        // Damaged while in use: the rest of this run does without it rather than failing again.
        m_detailsFailure = QString::fromUtf8(error.what());
        MarkDetailsDamaged(error.what());
    }
}

// May be null, for instance when the element could not be loaded, so showEvent and Replay both
// test the result.
const HarunamiCommon::ElementVariant* KanjiInfoDialog::Variant() const
{
    return DrawnVariant(m_element.get());
}

// Runs at each showing, which lets one dialog serve several characters in turn. Before a character
// has been loaded it leaves the widgets as they are.
void KanjiInfoDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_character) {
        return;
    }
    m_onReading->SetText(ReadingFactText(m_character->GetOnReading()));
    m_kunReading->SetText(ReadingFactText(m_character->GetKunReading()));
    m_meaning->SetText(FactText(m_character->GetMeaning()));
    ShowDetails();
    if (const HarunamiCommon::ElementVariant* variant = Variant()) {
        Canvas().ShowVariant(*variant, true);
    }
}

// The dialog can be shown again for another character, so both branches set the five rows and the
// visibility of heading, list and note; a widget left out of one would keep its state from the
// character before.
void KanjiInfoDialog::ShowDetails()
{
    // Removes the rows only; the column headings set in the constructor stay.
    m_words->clear();
    if (!m_details) {
        for (FittedLabel* row : {m_strokes, m_grade, m_jlpt, m_frequency, m_radical}) {
            row->SetText(NotAvailableText());
        }
        m_wordsHeading->hide();
        m_words->hide();
        // What it means for the learner first; the reason, often a long path, may be cut to the tooltip.
        m_detailsNote->SetText(QStringLiteral("Details unavailable: shown is what the database has (%1).")
                                   .arg(FailureReason(m_detailsFailure)));
        m_detailsNote->show();
        return;
    }
    const HarunamiCommon::CharacterDetails& details = *m_details;
    m_strokes->SetText(details.strokeCount ? QString::number(*details.strokeCount) : NotAvailableText());
    m_grade->SetText(GradeText(details.grade));
    m_jlpt->SetText(JlptText(details.jlptLevel, details.oldJlptLevel));
    m_frequency->SetText(FrequencyText(details.frequencyRank, details.codePoint));
    m_radical->SetText(RadicalText(details.radicalNumber, details.radicalGlyph));
    for (const HarunamiCommon::ExampleWord& word : details.words) {
        // Passing the list as parent appends the row and hands its ownership to the list.
        auto* row = new QTreeWidgetItem(m_words, {Utf8(word.word), Utf8(word.reading), Utf8(word.gloss)});
        row->setToolTip(2, row->text(2));
    }
    // With no words the heading itself says so in place of the hidden list. The usual text has to
    // be set again too, since an earlier character may have changed it.
    m_wordsHeading->setText(details.words.empty() ? QStringLiteral("No example words")
                                                  : QStringLiteral("Example words"));
    m_wordsHeading->show();
    m_words->setVisible(!details.words.empty());
    m_detailsNote->hide();
}

// Close, Escape and the window's close button all end up here, through accept or reject.
void KanjiInfoDialog::done(int result)
{
    // Closing hides the dialog without destroying it, so a running animation has to be stopped
    // here or it could tick on unseen.
    Canvas().StopAnimation();
    QDialog::done(result);
}

// Connected to a click on the canvas; with no variant to draw, the click does nothing.
void KanjiInfoDialog::Replay()
{
    if (const HarunamiCommon::ElementVariant* variant = Variant()) {
        Canvas().StartAnimation(*variant, ReplayTickMilliseconds);
    }
}

} // namespace Harunami
