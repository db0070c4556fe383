// SPDX-License-Identifier: MIT
#include "app/dialogs/KanjiInfoDialog.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/shell/DetailsService.h"
#include "app/shell/HelpId.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/CharacterHeader.h"
#include "app/widgets/FittedText.h"
#include "common/DetailsReader.h"
#include "support/CategoryFixture.h"
#include "support/DetailsFixture.h"
#include "support/LayoutCheck.h"
#include "support/WidgetPictures.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <cstdlib>

using namespace Harunami;
using namespace CategoryTest;

namespace {

namespace Id {
// These ids are the positions, counted from 0, at which FiveCharacters adds its characters, so its
// calls and these values have to change together.
constexpr std::uint16_t Water = 0;         // "SUI", "mizu", "water"
constexpr std::uint16_t Fire = 1;          // "KA", no KUN reading, "fire"
constexpr std::uint16_t Blank = 2;         // no texts at all
constexpr std::uint16_t LostDrawing = 3;   // "ON 3", "kun 3", "meaning 3", its element cannot be read
constexpr std::uint16_t LostCharacter = 4; // no record
} // namespace Id

// Builds the small database most of these tests run on: three characters that share one readable
// drawing, one whose drawing fails to load, and one id with no record. The order of the Add calls
// fixes the ids in namespace Id.
DatabaseWriter FiveCharacters()
{
    DatabaseWriter writer;
    const std::uint16_t drawing = writer.AddElement(EncodeElementPayload(StripesElement(3)));
    // This entry has no encoded payload behind it. A character can refer to it, but loading the
    // drawing fails, which is what the "drawing cannot be read" row relies on.
    const std::uint16_t lost = writer.AddRawEntry(RecordKind::Element, 0x00100000, 10);
    writer.AddCharacter(drawing, "SUI", "mizu", "water");
    writer.AddCharacter(drawing, "KA", "", "fire");
    writer.AddCharacter(drawing, "", "", "");
    writer.AddCharacter(lost, "ON 3", "kun 3", "meaning 3");
    // Takes up id 4 without a record, so the failure comes from the character itself and not from
    // its drawing.
    writer.AddMissingCharacter();
    return writer;
}

// The order ON, KUN, meaning is what the expected lists in the data functions are written in.
QStringList Texts(const KanjiInfoDialog& dialog)
{
    return {dialog.OnReading().Text(), dialog.KunReading().Text(), dialog.Meaning().Text()};
}

// The rows below the readings and meaning: strokes, grade, JLPT, frequency, radical.
QStringList DetailTexts(const KanjiInfoDialog& dialog)
{
    return {dialog.Strokes().Text(), dialog.Grade().Text(), dialog.Jlpt().Text(), dialog.Frequency().Text(),
            dialog.Radical().Text()};
}

// Each example word as "word reading gloss".
QStringList WordRows(const KanjiInfoDialog& dialog)
{
    // Joins the three columns with single spaces. RealDetailsAndWords depends on this form,
    // because it looks for rows that start with a word followed by a space.
    QStringList rows;
    const QTreeWidget& words = dialog.Words();
    for (int k = 0; k < words.topLevelItemCount(); ++k) {
        const QTreeWidgetItem& row = *words.topLevelItem(k);
        rows.push_back(row.text(0) + ' ' + row.text(1) + ' ' + row.text(2));
    }
    return rows;
}

// The id the details file gives a code point, if it describes it.
std::optional<std::uint16_t> DetailsId(const std::string& file, char32_t codePoint)
{
    // Opens a reader of its own on the file and scans its code points one after the other,
    // returning at the first match. The result is empty when the file has no such code point, so
    // callers must check it before use.
    HarunamiCommon::DetailsReader reader(file);
    for (const auto& [id, point] : reader.CodePoints()) {
        if (point == codePoint) {
            return id;
        }
    }
    return std::nullopt;
}

// Pixels of the canvas's client area that differ from its background.
int InkedPixels(DisplayCanvas& canvas)
{
    // Renders the canvas to an image and compares it with the palette's Base colour pixel by
    // pixel. Only contentsRect is scanned, so the widget's frame does not count as ink.
    const QImage shown = canvas.grab().toImage();
    const QRect client = canvas.contentsRect();
    const QRgb background = canvas.palette().color(QPalette::Base).rgb();
    int inked = 0;
    // QRect's bottom and right are the last coordinates inside the rectangle, hence <=. With top 1
    // and height 80, bottom is 80 and 80 rows are visited.
    for (int y = client.top(); y <= client.bottom(); ++y) {
        for (int x = client.left(); x <= client.right(); ++x) {
            // The mask drops the alpha byte, so two pixels of the same red, green and blue are
            // equal whatever their alpha.
            inked += (shown.pixel(x, y) & 0xFFFFFFu) != (background & 0xFFFFFFu) ? 1 : 0;
        }
    }
    return inked;
}

// Puts the dialog's name in front, so that pictures from this test class can be told from those of
// others.
QString PictureName(const QString& test)
{
    return HarunamiTest::PictureName(QStringLiteral("KanjiInfoDialog-") + test);
}

} // namespace

// Drives a real KanjiInfoDialog over small databases built in memory, and over the built database
// where there is one. A test first puts its services in place, then creates the dialog, calls
// SetCharacter, shows it and reads back texts, canvas and layout. Services are declared before the
// dialog, so they are destroyed after it. Slots ending in _data supply the rows for the slot of
// the same name.
class KanjiInfoDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void ShowsReadingsAndMeaning_data();
    void ShowsReadingsAndMeaning();
    void CanvasIsSquareWithHandCursor();
    void PlaceholderBecomesASquareOfItsLongerSide_data();
    void PlaceholderBecomesASquareOfItsLongerSide();
    void CanvasGrowsWithTheDialog_data();
    void CanvasGrowsWithTheDialog();
    void ClickReplaysAndClosingStops_data();
    void ClickReplaysAndClosingStops();
    void RealCharacterShowsKana();
    void LabelledRowsWithDetails_data();
    void LabelledRowsWithDetails();
    void RealDetailsAndWords_data();
    void RealDetailsAndWords();
    void DetailsUnavailable_data();
    void DetailsUnavailable();
};

// A row gives the character, its three expected texts, whether a drawing appears, and the text of
// the error box, which is empty when no box is expected.
void KanjiInfoDialogTest::ShowsReadingsAndMeaning_data()
{
    QTest::addColumn<int>("characterId");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<QString>("failure");

    QTest::newRow("readings and meaning")
        << int(Id::Water) << QStringList{"SUI", "mizu", "water"} << true << "";
    // An empty reading is expected as "N/A", so the user sees that it is absent and not that it
    // failed to load.
    QTest::newRow("no KUN reading") << int(Id::Fire) << QStringList{"KA", "N/A", "fire"} << true << "";
    QTest::newRow("no texts") << int(Id::Blank) << QStringList{"N/A", "N/A", "N/A"} << true << "";
    QTest::newRow("drawing cannot be read")
        << int(Id::LostDrawing) << QStringList{"ON 3", "kun 3", "meaning 3"} << false
        << "Unable to load element";
    // With no record the texts are "ON reading", "KUN reading" and "Meaning", unlike the "N/A" of
    // a record that was read but has empty texts.
    QTest::newRow("character cannot be read")
        << int(Id::LostCharacter) << QStringList{"ON reading", "KUN reading", "Meaning"} << false
        << "Character does not exist";
}

// SetCharacter does the loading, so a failure must already be recorded when it returns, before the
// dialog is shown. The dialog still has to open afterwards, with whatever texts could be read.
void KanjiInfoDialogTest::ShowsReadingsAndMeaning()
{
    QFETCH(int, characterId);
    QFETCH(QStringList, texts);
    QFETCH(bool, drawn);
    QFETCH(QString, failure);
    const TestServices services(FiveCharacters());
    // Has to exist before SetCharacter is called, since that call is where an error is reported.
    // It keeps the requests so that the test can inspect them.
    HarunamiTest::MessageBoxRecorder presenter;
    QWidget owner;
    owner.show();

    KanjiInfoDialog dialog(&owner);
    dialog.SetCharacter(static_cast<std::uint16_t>(characterId));
    if (failure.isEmpty()) {
        QVERIFY(presenter.requests.empty());
    } else {
        // Reported before the dialog runs, so the box has no owner.
        QCOMPARE(presenter.requests.size(), std::size_t{1});
        // A QCOMPARE that fails returns from the test, so front() is reached only after the count
        // was found to be one.
        QCOMPARE(presenter.requests.front().owner, nullptr);
        QCOMPARE(presenter.requests.front().text, failure);
        QCOMPARE(presenter.requests.front().title, QStringLiteral("Harunami Database Error"));
        QCOMPARE(presenter.requests.front().icon, MessageIcon::Error);
    }
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.windowTitle(), QStringLiteral(" Kanji Info"));
    QCOMPARE(Texts(dialog), texts);
    // Any ink at all counts as a drawing. How many pixels differ is left open, because that
    // depends on size and rendering.
    QCOMPARE(InkedPixels(dialog.Canvas()) > 0, drawn);
    // Nothing to replay without a drawing.
    QTest::mouseClick(&dialog.Canvas(), Qt::LeftButton, {}, dialog.Canvas().rect().center());
    // The click is delivered before mouseClick returns, so the animation state can be read at
    // once. It is true exactly in the rows that have a drawing.
    QCOMPARE(dialog.Canvas().IsAnimating(), drawn);
    HarunamiTest::SaveWidgetPicture(dialog, PictureName(QStringLiteral("texts")));
    // In rows with a drawing the click above started an animation, which is ended here before the
    // dialog goes away.
    dialog.Canvas().StopAnimation();
}

// Checks the dialog at the size it first takes, with no resize, so the canvas must have exactly
// the designed side.
void KanjiInfoDialogTest::CanvasIsSquareWithHandCursor()
{
    const TestServices services(FiveCharacters());
    KanjiInfoDialog dialog(nullptr);
    dialog.SetCharacter(Id::Water);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const DisplayCanvas& canvas = dialog.Canvas();
    const int side = CharacterHeader::DesignedDisplaySide();
    QCOMPARE(canvas.size(), QSize(side, side));
    // The outer size being square is not enough: the area inside must be square as well, or the
    // character would be drawn out of proportion.
    QCOMPARE(canvas.ClientRect().width(), canvas.ClientRect().height());
    QCOMPARE(canvas.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(HelpIdOf(canvas), int(KanjiInfoDialog::CanvasHelpId));
    // Being the default button is what lets Enter close the dialog, as the "enter" row of
    // ClickReplaysAndClosingStops expects.
    QVERIFY(dialog.CloseButton().isDefault());
    // LayoutFaults returns one text per fault, so an empty list passes and a filled one is joined
    // into the failure message.
    const QStringList faults = HarunamiTest::LayoutFaults(dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void KanjiInfoDialogTest::PlaceholderBecomesASquareOfItsLongerSide_data()
{
    QTest::addColumn<QSize>("placeholder");
    QTest::addColumn<int>("side");
    // The smaller side grows to the larger, so the character is never squeezed.
    QTest::newRow("wide") << QSize(82, 76) << 82;
    // For 70 by 94 the longer side is the height, so the square is 94 by 94 and the width grows by
    // 24.
    QTest::newRow("tall") << QSize(70, 94) << 94;
    QTest::newRow("square") << QSize(80, 80) << 80;
}

void KanjiInfoDialogTest::PlaceholderBecomesASquareOfItsLongerSide()
{
    QFETCH(QSize, placeholder);
    QFETCH(int, side);
    QCOMPARE(CharacterHeader::SquareSide(placeholder), side);
    // The designed placeholder, 47 by 47 dialog units, is one of them.
    const QSize designed(DesignX(CharacterHeader::DisplayDialogUnits),
                         DesignY(CharacterHeader::DisplayDialogUnits));
    // Horizontal and vertical dialog units are converted separately, so equal counts of units can
    // give different pixel lengths. The longer of the two is the side.
    QCOMPARE(CharacterHeader::DesignedDisplaySide(), std::max(designed.width(), designed.height()));
}

// The scale is the factor by which the canvas side should exceed its designed side at the given
// dialog size.
void KanjiInfoDialogTest::CanvasGrowsWithTheDialog_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scale");
    QTest::newRow("twice the designed size") << DesignPixels(KanjiInfoDialog::DesignSize) * 2 << 2.0;
    // The width of 1600 leaves room to spare, so the height sets the scale. The multiplication
    // comes before the division to keep the half: 301 * 3 / 2 is 451, while 3 / 2 taken first
    // would be 1.
    QTest::newRow("wide: the height decides")
        << QSize(1600, DesignPixels(KanjiInfoDialog::DesignSize).height() * 3 / 2) << 1.5;
    // At this size the canvas stops growing at LargestScale, and the remaining space goes
    // elsewhere in the dialog.
    QTest::newRow("very large: up to its bound") << QSize(2400, 1800) << CharacterHeader::LargestScale;
}

void KanjiInfoDialogTest::CanvasGrowsWithTheDialog()
{
    QFETCH(QSize, size);
    QFETCH(double, scale);
    const TestServices services(FiveCharacters());
    KanjiInfoDialog dialog(nullptr);
    dialog.SetCharacter(Id::Water);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.resize(size);
    // Lets pending layout events run, so that the canvas is measured after it has taken its new
    // size.
    QCoreApplication::processEvents();

    const int side = dialog.Canvas().width();
    QCOMPARE(dialog.Canvas().height(), side);
    // Two pixels either way allow for rounding in the layout. A designed side of 82 at scale 1.5
    // gives 123, so 121 to 125 pass. The difference is a double, so fractions are not lost before
    // the comparison.
    QVERIFY2(std::abs(side - CharacterHeader::DesignedDisplaySide() * scale) <= 2,
             qPrintable(QString::number(side)));
    QVERIFY(InkedPixels(dialog.Canvas()) > 0);
    const QStringList faults = HarunamiTest::LayoutFaults(dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    HarunamiTest::SaveWidgetPicture(dialog, PictureName(QStringLiteral("grown")));
}

// The button and Enter must end the dialog as accepted, Escape and the close box as rejected. In
// all four rows the animation is running when the dialog closes.
void KanjiInfoDialogTest::ClickReplaysAndClosingStops_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");

    QTest::newRow("Close button") << "button" << int(QDialog::Accepted);
    QTest::newRow("Enter: Close is the default") << "enter" << int(QDialog::Accepted);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("close box") << "close box" << int(QDialog::Rejected);
}

// exec blocks until the dialog ends, so the user's steps are queued beforehand and run inside its
// event loop. They store what they see in flags, which are checked after exec has returned.
void KanjiInfoDialogTest::ClickReplaysAndClosingStops()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    const TestServices services(FiveCharacters());
    QWidget owner;
    owner.show();
    KanjiInfoDialog dialog(&owner);
    dialog.SetCharacter(Id::Water);
    DisplayCanvas& canvas = dialog.Canvas();

    bool replayed = false;
    bool restarted = false;
    bool animatingAtClose = false;
    // No QVERIFY is used in here: a failing one would return from the lambda before the dialog is
    // closed, and exec would go on waiting.
    QTimer::singleShot(0, [&] {
        const QPoint centre = canvas.rect().center();
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, centre);
        replayed = canvas.IsAnimating();
        // Calling Tick directly advances the animation without waiting for a timer, so the test
        // does not depend on the machine's speed.
        for (int i = 0; i < 30; ++i) {
            canvas.Tick();
        }
        // Animation is a pointer and is checked for null before its position is read.
        const bool advanced = canvas.Animation() != nullptr && canvas.Animation()->PointIndex() > 0;
        // A second click starts again from the first stroke.
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, centre);
        // Without "advanced" the zero indices would prove nothing, since an animation that had
        // never moved is at stroke 0 and point 0 too.
        restarted = advanced && canvas.IsAnimating() && canvas.Animation()->StrokeIndex() == 0 &&
                    canvas.Animation()->PointIndex() == 0;
        // Recorded just before closing, so that the final check shows it was closing that stopped
        // the animation.
        animatingAtClose = canvas.IsAnimating();
        if (how == QLatin1String("button")) {
            QTest::mouseClick(&dialog.CloseButton(), Qt::LeftButton);
        } else if (how == QLatin1String("enter")) {
            // The key goes to the dialog itself, and QDialog passes Return on as a click of its
            // default button.
            QTest::keyClick(&dialog, Qt::Key_Return);
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            dialog.close();
        }
    });
    const int ended = dialog.exec();

    QVERIFY(replayed);
    QVERIFY(restarted);
    QVERIFY(animatingAtClose);
    QCOMPARE(ended, result);
    // The dialog object is still alive after exec, so its canvas can be asked whether closing
    // stopped it.
    QVERIFY(!canvas.IsAnimating());
}

// Looks up a character by its meaning instead of a fixed id, so the test does not depend on the
// order of the built database. It is skipped when that database is absent.
void KanjiInfoDialogTest::RealCharacterShowsKana()
{
    const RealDatabase real;
    if (!real.Available()) {
        QSKIP("the real database has not been built");
    }
    IDatabase& database = GetDatabase();
    std::optional<std::uint16_t> water;
    for (std::uint16_t id = 0; id < database.CharacterCount() && !water; ++id) {
        // CharacterExists is asked first because ids can lack a record, and LoadCharacter's result
        // is dereferenced straight away. The loop ends at the first character whose meaning is
        // exactly "water".
        if (database.CharacterExists(id) && database.LoadCharacter(id)->GetMeaning() == "water") {
            water = id;
        }
    }
    // Guards the dereference of the optional below.
    QVERIFY(water.has_value());

    KanjiInfoDialog dialog(nullptr);
    dialog.SetCharacter(*water);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QStringList texts = Texts(dialog);
    // Kana, read from the database's UTF-8 bytes: katakana for ON, hiragana for KUN.
    QVERIFY2(texts[0].contains(QRegularExpression(QStringLiteral("[\\x{30A0}-\\x{30FF}]"))),
             qPrintable(texts[0]));
    QVERIFY2(texts[1].contains(QRegularExpression(QStringLiteral("[\\x{3040}-\\x{309F}]"))),
             qPrintable(texts[1]));
    // The whole meaning is known from the search above, so it is compared exactly, while for the
    // readings one kana character is enough.
    QCOMPARE(texts[2], QStringLiteral("water"));
    QVERIFY(InkedPixels(dialog.Canvas()) > 0);
    HarunamiTest::SaveWidgetPicture(dialog, QStringLiteral("KanjiInfoDialog-real-water"));
}

// The texts come from the fixture database and the details and words from the fixture details
// file. That is why a character missing from the details file still has its readings.
void KanjiInfoDialogTest::LabelledRowsWithDetails_data()
{
    QTest::addColumn<int>("characterId");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("details");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("note"); // why details are unavailable; empty when they are

    // The JLPT text names the old level beside the new one here, while the row for 食 expects a
    // plain "N5".
    QTest::newRow("水: every detail, old and new JLPT level")
        << int(DetailsTest::Id::Water) << QStringList{"スイ", "みず、みず～", "water"}
        << QStringList{"4", "1", "N5 (old level 4)", "223 of the 2,500 most used", "85 水"}
        << QStringList{"水道 すいどう water supply", "大水 おおみず flood"} << "";
    // The stored form た.べる is shown as た(べる), with the part after the dot in brackets.
    QTest::newRow("食: okurigana and join marks readable, no rank")
        << int(DetailsTest::Id::Eat)
        << QStringList{"ショク、ジキ", "く(う)、た(べる)、～く(らう)", "eat, food"}
        << QStringList{"9", "2", "N5", "not among the 2,500 most used", "184 食"}
        << QStringList{"食べ物 たべもの food"} << "";
    // This character is in the details file, so there is no note. Missing facts are "N/A" and the
    // heading reads "No example words".
    QTest::newRow("が: a kana has strokes only")
        << int(DetailsTest::Id::Ga) << QStringList{"ga", "N/A", "N/A"}
        << QStringList{"5", "N/A", "N/A", "N/A", "N/A"} << QStringList{} << "";
    // The facts are "N/A" as well, but here the whole record is absent, so the note must say why.
    QTest::newRow("人: not in the details file")
        << int(DetailsTest::Id::Person) << QStringList{"ジン、ニン", "ひと", "person"}
        << QStringList{"N/A", "N/A", "N/A", "N/A", "N/A"} << QStringList{}
        << "the details file does not describe this character";
}

// Checks how the rows are laid out, what they say, and which of word list, heading and note are
// visible for the character.
void KanjiInfoDialogTest::LabelledRowsWithDetails()
{
    QFETCH(int, characterId);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, details);
    QFETCH(QStringList, words);
    QFETCH(QString, note);
    const TestServices services(DetailsTest::FixtureCharacters());
    const DetailsTest::Files files;
    // The file is written before it is made the process's details file. Files is declared first,
    // so it is destroyed after this object.
    const HarunamiTest::ScopedDetails detailsFile(
        files.Write("details.sqlite", DetailsTest::DetailsImage(DetailsTest::FixtureDetails())));
    HarunamiTest::MessageBoxRecorder presenter;

    KanjiInfoDialog dialog(nullptr);
    dialog.SetCharacter(static_cast<std::uint16_t>(characterId));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QVERIFY(presenter.requests.empty());
    const CharacterHeader& header = dialog.Header();
    const QStringList labels{"ON", "KUN", "Meaning", "Strokes", "Grade", "JLPT", "Frequency", "Radical"};
    // In the same order as the labels, so that one index pairs a label with its fact.
    const QList<FittedLabel*> facts{&dialog.OnReading(), &dialog.KunReading(), &dialog.Meaning(),
                                    &dialog.Strokes(),   &dialog.Grade(),      &dialog.Jlpt(),
                                    &dialog.Frequency(), &dialog.Radical()};
    // Must come before the loop: a different count ends the test here, and labels and facts are
    // not indexed past their ends.
    QCOMPARE(header.RowCount(), int(labels.size()));
    for (int row = 0; row < header.RowCount(); ++row) {
        QCOMPARE(header.RowLabel(row).text(), labels[row]);
        QCOMPARE(header.RowLabel(row).buddy(), facts[row]);
        // Side by side: the label on its fact's row, left of it.
        QCOMPARE(header.RowLabel(row).y(), facts[row]->y());
        // right() is the last pixel column of the label, so being less than the fact's x means
        // that the two do not overlap. Positions are relative to the parent widget, so both must
        // have the same parent.
        QVERIFY(header.RowLabel(row).geometry().right() < facts[row]->x());
    }
    QCOMPARE(Texts(dialog), texts);
    QCOMPARE(DetailTexts(dialog), details);
    QCOMPARE(WordRows(dialog), words);
    // isVisible is true only while the window is visible too, so these checks need the dialog to
    // have been shown.
    QCOMPARE(dialog.Words().isVisible(), !words.isEmpty());
    // Details without words say so; no details, no heading.
    QCOMPARE(dialog.WordsHeading().isVisible(), note.isEmpty());
    if (note.isEmpty()) {
        QCOMPARE(dialog.WordsHeading().text(),
                 words.isEmpty() ? QStringLiteral("No example words") : QStringLiteral("Example words"));
    }
    QCOMPARE(dialog.DetailsNote().isVisible(), !note.isEmpty());
    if (!note.isEmpty()) {
        const QString shown = dialog.DetailsNote().Text();
        QVERIFY2(shown.startsWith(QStringLiteral("Details unavailable")) && shown.contains(note),
                 qPrintable(shown));
    }
    QVERIFY(InkedPixels(dialog.Canvas()) > 0);
    // Nothing clipped, at the dialog's first size, grown, and at its smallest.
    for (const QSize size : {dialog.size(), dialog.size() * 3 / 2, dialog.minimumSizeHint()}) {
        // The three sizes are worked out before the first resize. A dialog that opens at 400 by
        // 300 is thus tried at 400 by 300, at 600 by 450 and at its minimum.
        dialog.resize(size);
        QCoreApplication::processEvents();
        const QStringList faults = HarunamiTest::LayoutFaults(dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    HarunamiTest::SaveWidgetPicture(dialog, PictureName(QStringLiteral("details-%1").arg(characterId)));
}

void KanjiInfoDialogTest::RealDetailsAndWords_data()
{
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<QString>("strokes");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("radical");
    QTest::addColumn<QStringList>("someWords"); // at least one of them

    QTest::newRow("水") << "水"
                        << "4"
                        << "1"
                        << "85 水" << QStringList{"水道", "水曜日", "水泳"};
    QTest::newRow("学") << "学"
                        << "8"
                        << "1"
                        << "39 子" << QStringList{"学生", "大学"};
}

// Runs the dialog on the built database and details file together, and is skipped when either is
// absent. Words are checked loosely, since which examples were chosen depends on the data.
void KanjiInfoDialogTest::RealDetailsAndWords()
{
    QFETCH(QString, glyph);
    QFETCH(QString, strokes);
    QFETCH(QString, grade);
    QFETCH(QString, radical);
    QFETCH(QStringList, someWords);
    const RealDatabase real;
    const QString detailsFile = HarunamiTest::RealDetailsFile();
    if (!real.Available() || detailsFile.isEmpty()) {
        QSKIP("the real database and details file have not been built");
    }
    const HarunamiTest::ScopedDetails details(detailsFile.toStdString());
    // toUcs4 yields whole code points, and the glyph is a single one. The id taken from the
    // details file is then used for the database as well, so the two must number characters alike.
    const std::optional<std::uint16_t> id = DetailsId(detailsFile.toStdString(), glyph.toUcs4().front());
    QVERIFY(id.has_value());

    KanjiInfoDialog dialog(nullptr);
    dialog.SetCharacter(*id);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.Strokes().Text(), strokes);
    QCOMPARE(dialog.Grade().Text(), grade);
    QCOMPARE(dialog.Radical().Text(), radical);
    // Only the beginning is compared, because an old level may follow in brackets.
    QVERIFY2(dialog.Jlpt().Text().startsWith(QStringLiteral("N5")), qPrintable(dialog.Jlpt().Text()));
    QVERIFY(!dialog.DetailsNote().isVisible());
    const QStringList rows = WordRows(dialog);
    QVERIFY(!rows.isEmpty() && rows.size() <= int(HarunamiCommon::MaxExampleWords));
    // The space after the word makes it match as a whole: 水道 finds "水道 すいどう ..." but not a longer
    // word that begins with 水道.
    const bool found = std::any_of(someWords.begin(), someWords.end(), [&rows](const QString& word) {
        return std::any_of(rows.begin(), rows.end(),
                           [&word](const QString& row) { return row.startsWith(word + ' '); });
    });
    QVERIFY2(found, qPrintable(rows.join(QStringLiteral(" | "))));
    // Every word carries its reading and gloss.
    for (int k = 0; k < dialog.Words().topLevelItemCount(); ++k) {
        QVERIFY(!dialog.Words().topLevelItem(k)->text(1).isEmpty());
        QVERIFY(!dialog.Words().topLevelItem(k)->text(2).isEmpty());
    }
    const QStringList faults = HarunamiTest::LayoutFaults(dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    HarunamiTest::SaveWidgetPicture(dialog, PictureName(QStringLiteral("real-") + glyph));
}

// A row holds the file's bytes and a part of the reason that the note must give.
void KanjiInfoDialogTest::DetailsUnavailable_data()
{
    QTest::addColumn<QByteArray>("file"); // "missing" or the bytes to write
    QTest::addColumn<QString>("reason");

    const std::vector<std::uint8_t> good = DetailsTest::DetailsImage(DetailsTest::FixtureDetails());
    // Copies the first size bytes into the QByteArray, so the row stays valid after the vectors of
    // this function are gone.
    const auto bytes = [](const std::vector<std::uint8_t>& image, std::size_t size) {
        return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(size));
    };
    HarunamiCommon::CharacterDetails badCodePoint = DetailsTest::WaterDetails();
    // 0xD800 is a UTF-16 surrogate and not a character. The rest of the record stays as in
    // WaterDetails, so the file opens and fails only when its records are read.
    badCodePoint.codePoint = 0xD800;
    const std::vector<std::uint8_t> badRecord = DetailsTest::DetailsImage({badCodePoint});

    QTest::newRow("missing") << QByteArray("missing") << "no details file";
    QTest::newRow("not an SQLite file") << QByteArray(4096, 'x') << "file is not a database";
    // A file of no bytes is an empty database to SQLite, so it opens without error and is turned
    // down for lacking the details, with another reason than the row above.
    QTest::newRow("empty") << QByteArray() << "not a details file";
    QTest::newRow("cut short") << bytes(good, good.size() / 2) << "";
    QTest::newRow("damaged record, found while reading")
        << bytes(badRecord, badRecord.size()) << "no valid code point";
}

// Whatever is wrong with the details file, the character from the database must appear in full,
// with "N/A" for the facts and a note giving the reason.
void KanjiInfoDialogTest::DetailsUnavailable()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    const TestServices services(DetailsTest::FixtureCharacters());
    const DetailsTest::Files files;
    // "missing" writes nothing and gives an empty path, while the "empty" row does write a file,
    // of zero bytes.
    const std::string path =
        file == "missing"
            ? std::string()
            : files.Write("details.sqlite", std::vector<std::uint8_t>(file.begin(), file.end()));
    const HarunamiTest::ScopedDetails details(path);
    HarunamiTest::MessageBoxRecorder presenter;

    // Twice: a file found damaged while in use is not read again, and the second dialog says the same.
    for (int round = 0; round < 2; ++round) {
        // The dialog is made anew in each round while the details setting stays, so the second
        // round shows what is remembered outside the dialog.
        KanjiInfoDialog dialog(nullptr);
        dialog.SetCharacter(DetailsTest::Id::Water);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QCOMPARE(Texts(dialog), (QStringList{"スイ", "みず、みず～", "water"}));
        QCOMPARE(DetailTexts(dialog), (QStringList{"N/A", "N/A", "N/A", "N/A", "N/A"}));
        QVERIFY(InkedPixels(dialog.Canvas()) > 0);
        QVERIFY(!dialog.Words().isVisible());
        QVERIFY(dialog.DetailsNote().isVisible());
        const QString note = dialog.DetailsNote().Text();
        QVERIFY2(note.startsWith(QStringLiteral("Details unavailable")), qPrintable(note));
        QVERIFY2(note.contains(reason), qPrintable(note));
        // Said in the dialog, not in a box: the database is fine.
        QVERIFY(presenter.requests.empty());
        const QStringList faults = HarunamiTest::LayoutFaults(dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        if (round == 0) {
            HarunamiTest::SaveWidgetPicture(dialog, PictureName(QStringLiteral("unavailable")));
        }
        // After the dialog has tried the file, the process must have no details to offer, also
        // where the damage came to light only while reading.
        QCOMPARE(GetDetails(), nullptr);
    }
}

// Supplies main with a QApplication and runs the private slots. The moc file is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(KanjiInfoDialogTest)
#include "KanjiInfoDialogTest.moc"
