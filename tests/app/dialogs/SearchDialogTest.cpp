// SPDX-License-Identifier: MIT
#include "app/dialogs/SearchDialog.h"

#include "app/dialogs/KanjiInfoDialog.h"
#include "app/shell/DetailsService.h"
#include "app/widgets/FittedText.h"
#include "support/CategoryFixture.h"
#include "support/DetailsFixture.h"
#include "support/FrameTestWorld.h"
#include "support/LayoutCheck.h"
#include "support/WidgetPictures.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace Harunami;
using CategoryTest::TestServices;

namespace {

// The fixture's database and a details file as the process's services: the fixture's details unless other
// bytes are given, none when they are empty.
class FixtureWorld
{
public:
    // Hands over to the other constructor with an intact image, so both set up the services in the
    // same way.
    FixtureWorld() : FixtureWorld(DetailsTest::DetailsImage(DetailsTest::FixtureDetails())) {}
    // An empty vector gives an empty path and writes no file, which stands for missing details and
    // not for an empty file.
    explicit FixtureWorld(const std::vector<std::uint8_t>& details)
        : m_services(DetailsTest::FixtureCharacters()),
          m_details(details.empty() ? std::string() : m_files.Write("details.sqlite", details))
    {}

private:
    TestServices m_services;
    // Has to be declared before m_details, whose initializer writes through it. Members are
    // initialised in the order of declaration and destroyed in reverse, so the setting goes before
    // the files do.
    DetailsTest::Files m_files;
    HarunamiTest::ScopedDetails m_details;
};

// The dialog over the process's index, as RunSearch makes it.
std::unique_ptr<SearchDialog> MakeDialog()
{
    // The index is that of the current services, so a FixtureWorld, or the real database with its
    // details, must be in place first and must outlive the dialog. The dialog has no parent and
    // belongs to the returned pointer.
    const HarunamiCommon::SearchIndex& index = GetSearchIndex();
    return std::make_unique<SearchDialog>(index, QString::fromStdString(DetailsFailure()), nullptr);
}

// The texts of a result row, column by column.
QStringList RowTexts(const QTreeWidgetItem& row)
{
    QStringList texts;
    for (int column = 0; column < row.columnCount(); ++column) {
        texts.push_back(row.text(column));
    }
    return texts;
}

// Keeps the order of the results, since the tests compare order as well as content. The ids become
// int to match the QList<int> columns of the data.
QList<int> ResultIds(const SearchDialog& dialog)
{
    QList<int> ids;
    for (const HarunamiCommon::SearchResult& result : dialog.Results()) {
        ids.push_back(result.id);
    }
    return ids;
}

} // namespace

// Types queries into a real SearchDialog and checks what is found, how it is shown, and what
// happens when a result is opened. A test creates its world first and the dialog second, because
// the dialog searches an index built from that world. The results can be read as soon as the query
// is set. Opening a result starts a KanjiInfoDialog, while opening a category emits a signal and
// closes the search.
class SearchDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void FindsAndShowsResults_data();
    void FindsAndShowsResults();
    void WithoutDetailsFindsByReadingAndMeaning_data();
    void WithoutDetailsFindsByReadingAndMeaning();
    void EnterOpensTheSelectedResult_data();
    void EnterOpensTheSelectedResult();
    void OpenCategoryAsksForTheResultsCategory_data();
    void OpenCategoryAsksForTheResultsCategory();
    void RealQueries_data();
    void RealQueries();
};

// The rows cover the ways to reach a character: a reading in either kana, with or without
// okurigana, its meaning, the glyph itself, and the gloss of an example word.
void SearchDialogTest::FindsAndShowsResults_data()
{
    namespace Id = DetailsTest::Id;
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("firstRow"); // glyph, ON, KUN, meaning, categories
    QTest::addColumn<QString>("status");

    const QStringList water{"水", "スイ", "みず、みず～", "water", "Grade 1, JLPT N5"};
    const QStringList eat{"食", "ショク、ジキ", "く(う)、た(べる)、～く(らう)", "eat, food",
                          "Grade 2, JLPT N5"};
    QTest::newRow("hiragana reading") << "みず" << QList<int>{Id::Water} << water << "1 character found.";
    // Katakana must find the KUN reading みず, which is shown in hiragana, so the two kana are
    // treated as equal in a search.
    QTest::newRow("katakana reading") << "ミズ" << QList<int>{Id::Water} << water << "1 character found.";
    QTest::newRow("reading with okurigana") << "たべる" << QList<int>{Id::Eat} << eat << "1 character found.";
    // The reading is stored with a dot before its okurigana. たべる, た.べる and た alone must all lead
    // to 食.
    QTest::newRow("okurigana as stored") << "た.べる" << QList<int>{Id::Eat} << eat << "1 character found.";
    QTest::newRow("reading before the okurigana")
        << "た" << QList<int>{Id::Eat} << eat << "1 character found.";
    QTest::newRow("English meaning") << "water" << QList<int>{Id::Water} << water << "1 character found.";
    QTest::newRow("English, any case and spaces")
        << "  Water " << QList<int>{Id::Water} << water << "1 character found.";
    QTest::newRow("the character") << "水" << QList<int>{Id::Water} << water << "1 character found.";
    // Each character of the query is looked up by itself. 食 comes first in the query, so it is the
    // first row even though two are found.
    QTest::newRow("characters in the query's order")
        << "食学" << QList<int>{Id::Eat, Id::Study} << eat << "2 characters found.";
    // "student" does not occur in the meaning "study, learning, science", so the match must come
    // from a word such as 学生.
    QTest::newRow("through an example word's gloss")
        << "student" << QList<int>{Id::Study}
        << QStringList{"学", "ガク", "まな(ぶ)", "study, learning, science", "Grade 1, JLPT N5"}
        << "1 character found.";
    QTest::newRow("nothing") << "xyzzy" << QList<int>{} << QStringList{} << "Nothing found.";
    // An empty query gets a hint on what to type, and not the "Nothing found." of a query without
    // results.
    QTest::newRow("empty query") << "" << QList<int>{} << QStringList{}
                                 << "Type a kanji, a reading in kana or an English word.";
}

// Compares ids, list, status and buttons after one query, then checks the layout at the first and
// at the smallest size.
void SearchDialogTest::FindsAndShowsResults()
{
    QFETCH(QString, query);
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, firstRow);
    QFETCH(QString, status);
    const FixtureWorld world;
    const std::unique_ptr<SearchDialog> dialog = MakeDialog();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->Query().setFocus();
    // No events are processed between this and the checks, so the search has to run within the
    // text change itself.
    dialog->Query().setText(query);

    QCOMPARE(ResultIds(*dialog), ids);
    QCOMPARE(dialog->ResultList().topLevelItemCount(), int(ids.size()));
    QCOMPARE(dialog->Status().Text(), status);
    // Both buttons act on a selected result, so they must be disabled when there is none.
    QCOMPARE(dialog->InfoButton().isEnabled(), !ids.isEmpty());
    QCOMPARE(dialog->OpenCategoryButton().isEnabled(), !ids.isEmpty());
    // Results().front() and the first list item exist only when something was found.
    if (!ids.isEmpty()) {
        // The first result is selected, so Enter opens it at once.
        QCOMPARE(dialog->Selected(), &dialog->Results().front());
        QCOMPARE(RowTexts(*dialog->ResultList().topLevelItem(0)), firstRow);
    }
    for (const QSize size : {dialog->size(), dialog->minimumSizeHint()}) {
        dialog->resize(size);
        QCoreApplication::processEvents();
        const QStringList faults = HarunamiTest::LayoutFaults(*dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    HarunamiTest::SaveWidgetPicture(*dialog, HarunamiTest::PictureName(QStringLiteral("SearchDialog")));
}

// The bytes are passed to FixtureWorld, where no bytes mean no details file. The cut file is the
// first half of an intact one.
void SearchDialogTest::WithoutDetailsFindsByReadingAndMeaning_data()
{
    QTest::addColumn<QByteArray>("details");
    const std::vector<std::uint8_t> good = DetailsTest::DetailsImage(DetailsTest::FixtureDetails());
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not an SQLite file") << QByteArray(4096, 'x');
    QTest::newRow("cut short") << QByteArray(reinterpret_cast<const char*>(good.data()),
                                             static_cast<qsizetype>(good.size() / 2));
}

// Readings and meanings come from the database, so they must still be found when the details file
// cannot be used. The dialog is not shown here, as only results and texts matter.
void SearchDialogTest::WithoutDetailsFindsByReadingAndMeaning()
{
    QFETCH(QByteArray, details);
    const FixtureWorld world(std::vector<std::uint8_t>(details.begin(), details.end()));
    const std::unique_ptr<SearchDialog> dialog = MakeDialog();
    // The glyphs come from the details file: without it a character cannot be typed to find it.
    dialog->Query().setText(QStringLiteral("水"));
    // The glyph finds nothing, and the status must then name the reason instead of leaving the
    // user to think the character is unknown.
    QVERIFY(dialog->Results().empty());
    QVERIFY2(dialog->Status().Text().contains(QStringLiteral("Details unavailable")),
             qPrintable(dialog->Status().Text()));
    for (const QString& query : {QStringLiteral("みず"), QStringLiteral("water")}) {
        dialog->Query().setText(query);
        QCOMPARE(ResultIds(*dialog), QList<int>{DetailsTest::Id::Water});
        // The comparison above ends the test unless there is exactly one result, so item 0 exists.
        QCOMPARE(dialog->ResultList().topLevelItem(0)->text(SearchDialog::MeaningColumn),
                 QStringLiteral("water"));
    }
}

// Meaning and stroke count together identify the dialog that was opened: 食 has 9 strokes and 学 has
// 8.
void SearchDialogTest::EnterOpensTheSelectedResult_data()
{
    QTest::addColumn<QString>("where"); // where Enter is pressed
    QTest::addColumn<int>("downs");     // Down keys in the list first
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<QString>("strokes");

    QTest::newRow("Enter in the field: the first result") << "field" << 0 << "eat, food"
                                                          << "9";
    // The first result is selected from the start, so one Down moves the selection from 食 to 学.
    QTest::newRow("Enter in the list: the selected result") << "list" << 1 << "study, learning, science"
                                                            << "8";
    QTest::newRow("Info button") << "button" << 1 << "study, learning, science"
                                 << "8";
}

// Opens a result from the field, the list or the button, and checks that the information dialog
// shows the selected one.
void SearchDialogTest::EnterOpensTheSelectedResult()
{
    QFETCH(QString, where);
    QFETCH(int, downs);
    QFETCH(QString, meaning);
    QFETCH(QString, strokes);
    const FixtureWorld world;
    const std::unique_ptr<SearchDialog> dialog = MakeDialog();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->Query().setFocus();
    dialog->Query().setText(QStringLiteral("食学"));
    QCOMPARE(dialog->Results().size(), std::size_t{2});
    // Focus stays in the field when no Down is wanted, so that row tests Enter as it is pressed
    // right after typing.
    if (downs > 0) {
        dialog->ResultList().setFocus();
        for (int k = 0; k < downs; ++k) {
            QTest::keyClick(&dialog->ResultList(), Qt::Key_Down);
        }
    }

    QStringList opened;
    // The information dialog is modal and runs inside the key press or click below, which does not
    // return until it is closed. What to do with it must therefore be set up beforehand.
    FrameTest::ModalScript script;
    script.Then([&opened](QDialog& shown) {
        // The cast gives null for any other dialog. Nothing is recorded then, and the comparison
        // with the expected texts fails.
        if (auto* info = qobject_cast<KanjiInfoDialog*>(&shown)) {
            opened << info->Meaning().Text() << info->Strokes().Text();
        }
        // Done for whatever dialog appears, or the call that opened it would not return and the
        // test would hang.
        shown.reject();
    });
    if (where == QLatin1String("field")) {
        QTest::keyClick(&dialog->Query(), Qt::Key_Return);
    } else if (where == QLatin1String("list")) {
        QTest::keyClick(&dialog->ResultList(), Qt::Key_Return);
    } else {
        QTest::mouseClick(&dialog->InfoButton(), Qt::LeftButton);
    }
    // One information dialog, of the selected result, and the search stays open for the next.
    QCOMPARE(opened, (QStringList{meaning, strokes}));
    // The step was used up and no further dialog came, so one action opened one dialog.
    QCOMPARE(script.Remaining(), 0u);
    QCOMPARE(script.Unexpected(), 0);
    QVERIFY(dialog->isVisible());
}

// ひと leads to a character in one category, which is requested without asking. The water character
// is in two, so a menu has to offer them.
void SearchDialogTest::OpenCategoryAsksForTheResultsCategory_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("menu"); // empty: one category, asked for at once
    QTest::addColumn<int>("category");

    QTest::newRow("one category") << "ひと" << QStringList{} << int(DetailsTest::Category::Grade1);
    QTest::newRow("several: the one picked from the menu")
        << "water" << QStringList{"Grade 1", "JLPT N5"} << int(DetailsTest::Category::N5);
}

// The dialog does not open a category itself: it emits the id and closes as accepted, and the rest
// is up to the receiver.
void SearchDialogTest::OpenCategoryAsksForTheResultsCategory()
{
    QFETCH(QString, query);
    QFETCH(QStringList, menu);
    QFETCH(int, category);
    const FixtureWorld world;
    const std::unique_ptr<SearchDialog> dialog = MakeDialog();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->Query().setText(query);
    // Must be connected before the click, because with a single category the signal is emitted
    // during it.
    QSignalSpy requested(dialog.get(), &SearchDialog::categoryRequested);

    QTest::mouseClick(&dialog->OpenCategoryButton(), Qt::LeftButton);
    if (!menu.isEmpty()) {
        QStringList offered;
        QAction* picked = nullptr;
        // Collects the texts in menu order to compare the whole offer, and remembers the one
        // action to pick.
        for (QAction* action : dialog->CategoryMenu().actions()) {
            offered << action->text();
            if (action->text() == QStringLiteral("JLPT N5")) {
                picked = action;
            }
        }
        QCOMPARE(offered, menu);
        // Showing the menu must not request anything yet. The signal may come only once an action
        // is triggered.
        QVERIFY(requested.isEmpty());
        QVERIFY(picked != nullptr);
        picked->trigger();
    }
    QCOMPARE(requested.size(), 1);
    // The outer front is the first emission and the inner one its first argument, the category id.
    // The size check above makes sure that there is one.
    QCOMPARE(requested.front().front().toInt(), category);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
}

// How far down the glyph may stand depends on the query: first for the glyph itself and for
// "water", among the first three for the kana readings, which other characters can share.
void SearchDialogTest::RealQueries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<int>("within");  // found among the first this many
    QTest::addColumn<QString>("kun"); // the KUN column of that result contains this

    QTest::newRow("みず") << "みず"
                          << "水" << 3 << "みず";
    QTest::newRow("water") << "water"
                           << "水" << 1 << "みず";
    QTest::newRow("水") << "水"
                        << "水" << 1 << "みず";
    QTest::newRow("たべる, a reading with okurigana") << "たべる"
                                                      << "食" << 3 << "た(べる)";
}

// Needs both the built database and the details file, since glyphs and categories are checked as
// well as readings, and is skipped when either is absent.
void SearchDialogTest::RealQueries()
{
    QFETCH(QString, query);
    QFETCH(QString, glyph);
    QFETCH(int, within);
    QFETCH(QString, kun);
    const CategoryTest::RealDatabase real;
    const QString detailsFile = HarunamiTest::RealDetailsFile();
    if (!real.Available() || detailsFile.isEmpty()) {
        QSKIP("the real database and details file have not been built");
    }
    // Set before MakeDialog, which takes the search index and the reason for missing details from
    // the process's services.
    const HarunamiTest::ScopedDetails details(detailsFile.toStdString());
    const std::unique_ptr<SearchDialog> dialog = MakeDialog();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->Query().setText(query);

    const QTreeWidget& list = dialog->ResultList();
    int found = -1;
    // Looks at no more rows than there are: with within 3 and two results, rows 0 and 1 are tried.
    // The loop stops at the first match, and found stays -1 without one.
    for (int k = 0; k < std::min(within, list.topLevelItemCount()) && found < 0; ++k) {
        found = list.topLevelItem(k)->text(SearchDialog::GlyphColumn) == glyph ? k : -1;
    }
    // On failure the message shows the first row instead, or nothing when the list is empty, so
    // that item 0 is not read from an empty list.
    QVERIFY2(found >= 0, qPrintable(list.topLevelItemCount() > 0 ? RowTexts(*list.topLevelItem(0)).join(' ')
                                                                 : QString()));
    const QTreeWidgetItem& row = *list.topLevelItem(found);
    QVERIFY2(row.text(SearchDialog::KunColumn).contains(kun), qPrintable(row.text(SearchDialog::KunColumn)));
    // Stored notation is never shown.
    QVERIFY(!row.text(SearchDialog::KunColumn).contains(QLatin1Char('.')));
    // A character found in the real data must belong to at least one category.
    QVERIFY(!row.text(SearchDialog::CategoriesColumn).isEmpty());
    const QStringList faults = HarunamiTest::LayoutFaults(*dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    HarunamiTest::SaveWidgetPicture(*dialog, HarunamiTest::PictureName(QStringLiteral("SearchDialog-real")));
}

// Supplies main with a QApplication. The moc file follows because the class with Q_OBJECT is
// defined in this source file.
QTEST_MAIN(SearchDialogTest)
#include "SearchDialogTest.moc"
