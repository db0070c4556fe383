// SPDX-License-Identifier: MIT
#include "app/views/CategoriesView.h"

#include "app/views/CategoryView.h"
#include "app/views/FolderIcons.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/CharacterGrid.h"
#include "app/widgets/FittedText.h"
#include "support/CategoryFixture.h"
#include "support/LayoutCheck.h"
#include "support/PendingWork.h"
#include "support/WidgetPictures.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

using namespace Harunami;
using namespace CategoryTest;

namespace {

// "Numbers" of 20 characters, "Colours" of 5 and a category without a name of 2.
DatabaseWriter ThreeCategories()
{
    // The ids run from 0 to 26, as the saved progress and the tests use them: "Numbers" holds 0 to
    // 19, "Colours" 20 to 24 and the nameless category 25 and 26. A new character or another split
    // moves these ranges and breaks ids such as 22 or 25 further down.
    DatabaseWriter writer;
    const std::vector<std::uint16_t> ids = AddStripedCharacters(writer, 27);
    writer.AddCategory("Numbers", {ids.begin(), ids.begin() + 20});
    writer.AddCategory("Colours", {ids.begin() + 20, ids.begin() + 25});
    writer.AddCategory("", {ids.begin() + 25, ids.end()});
    return writer;
}

// Anna learned 3 numbers and one of the nameless category; Bob learned nothing and never opened anything.
const char* const TwoUsers = R"(<Harunami><Users currentUser="Anna">
  <User name="Anna">
    <Progress categoryId="0"><Learned><Character id="4"/><Character id="9"/><Character id="2"/></Learned>
      <Untested><Character id="5"/></Untested></Progress>
    <Progress categoryId="2"><Learned><Character id="25"/></Learned><Untested/></Progress>
  </User>
  <User name="Bob"/>
</Users></Harunami>)";

// Converts to the same format as IconOf, because QImage's comparison takes images of different
// formats as different even when they look the same.
QImage Folder(FolderImage which)
{
    return MakeFolderImage(which).convertToFormat(QImage::Format_ARGB32);
}

// Reads back the icon a row really shows, at the size of the folder images, so that it can be
// compared pixel by pixel with the result of Folder.
QImage IconOf(const QTreeWidgetItem& row)
{
    return row.icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The categories view inside a stand-in main frame.
struct Fixture
{
    // The services must exist before the view, which opens the database while it is created. The
    // view gets no user here, so each test decides when the list is filled, through OpenUser or
    // SetUser.
    explicit Fixture(const std::string& config = TwoUsers, const DatabaseWriter& writer = ThreeCategories())
        : services(writer, config)
    {
        view = new CategoriesView(&host);
        host.Watch(view);
        const QSize size = DesignPixels(QSize(197, 264));
        view->resize(size);
        host.resize(size);
        host.show();
        if (!QTest::qWaitForWindowExposed(&host)) {
            // Only a warning: the test goes on, and this line in the log helps to explain later
            // failures in focus or clicks.
            qWarning("host window not exposed");
        }
    }

    // Opens the user through the store, as the main frame does, and hands the progress to the view.
    UserProgress& OpenUser(const char* name)
    {
        // The fixture owns the progress and the view only gets a pointer to it. The returned
        // reference is valid until the next OpenUser or the end of the fixture.
        user = GetStore().OpenUser(name);
        view->SetUser(user.get());
        return *user;
    }

    QTreeWidget& List() const { return view->List(); }
    QPushButton& Open() const { return view->OpenButton(); }
    // The rectangle is in viewport coordinates, so clicks at this point go to the list's viewport
    // and not to the list itself.
    QPoint RowCentre(int row) const { return List().visualItemRect(List().topLevelItem(row)).center(); }
    void ClickRow(int row) const { QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowCentre(row)); }

    // Members are destroyed from the last to the first: the host goes first and takes its child
    // view along, then the user's progress, then the services. Moving the host above the other
    // members would let the view outlive what it uses.
    TestServices services;
    HarunamiTest::MessageBoxRecorder presenter;
    std::unique_ptr<UserProgress> user;
    Host host;
    CategoriesView* view = nullptr;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. The class has no members; each test creates the objects it needs.
class CategoriesViewTest : public QObject
{
    Q_OBJECT

private slots:
    void FolderImagesDiffer();
    void RowsShowNamesCountsAndFolders_data();
    void RowsShowNamesCountsAndFolders();
    void OpenNeedsASelectedRow_data();
    void OpenNeedsASelectedRow();
    void EnterOpensTheFocusedRow_data();
    void EnterOpensTheFocusedRow();
    void RowFollowsLearningAndForgetting();
    void DatabaseFailingAtCreationIsReportedAndRetried();
    void DamagedCategoryReachesTheCaller();
    void RealDatabaseListsEveryCategory();
};

// The other tests recognise a folder by comparing its pixels with these images. If both images
// were equal, those comparisons would pass with the wrong folder on a row.
void CategoriesViewTest::FolderImagesDiffer()
{
    const QImage closed = Folder(FolderImage::Closed);
    const QImage open = Folder(FolderImage::Open);
    QCOMPARE(closed.size(), QSize(16, 16));
    QCOMPARE(open.size(), QSize(16, 16));
    QVERIFY(closed != open);
    // The corners are the list's own background.
    QCOMPARE(qAlpha(closed.pixel(0, 0)), 0);
    // The opposite corner, so both the first and the last pixel are covered, one in each image.
    QCOMPARE(qAlpha(open.pixel(15, 15)), 0);

    // Both, eight times as large, to look at.
    QImage sheet(2 * 16 * 8, 16 * 8, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is filled before anything is drawn. White then
    // shows through the transparent parts of the folders.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    // The target rectangle is 128 pixels wide for an image of 16, which gives the scale of eight.
    // The second folder starts at x = 128, right beside the first.
    painter.drawImage(QRect(0, 0, 128, 128), closed);
    painter.drawImage(QRect(128, 0, 128, 128), open);
    // Painting has to end before the sheet is turned into a pixmap.
    painter.end();
    QLabel label;
    label.setPixmap(QPixmap::fromImage(sheet));
    label.resize(sheet.size());
    HarunamiTest::SaveWidgetPicture(label, QStringLiteral("CategoriesView-folders"));
}

// The numbers under "images" are FolderImage values, which the test casts back to fetch the
// picture expected on that row.
void CategoriesViewTest::RowsShowNamesCountsAndFolders_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("images");

    // Only learned characters count: Anna's untested character 5 does not make it 4 of 20. Without
    // a name the count stands alone, with no space before the bracket.
    QTest::newRow("some learned") << "Anna" << QStringList{"Numbers (3 of 20)", "Colours", "(1 of 2)"}
                                  << QList<int>{1, 0, 1};
    // With nothing learned the count is left out altogether, so the nameless category has an empty
    // text. It still gets its row.
    QTest::newRow("nothing learned") << "Bob" << QStringList{"Numbers", "Colours", ""} << QList<int>{0, 0, 0};
}

void CategoriesViewTest::RowsShowNamesCountsAndFolders()
{
    QFETCH(QString, user);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, images);
    Fixture f;
    // The saved users give Anna entries for categories 0 and 2 and Bob none. The three entries
    // found further down therefore come from filling the list.
    UserProgress& progress = f.OpenUser(user.toUtf8().constData());

    QCOMPARE(f.view->UserName().Text(), user);
    const QStringList faults = HarunamiTest::LayoutFaults(*f.view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(f.List().topLevelItemCount(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        const QTreeWidgetItem& row = *f.List().topLevelItem(i);
        QCOMPARE(row.text(0), texts[i]);
        // The row number equals the category id here because the rows follow the order of the
        // database. The view's stored id is what says which category a row stands for.
        QCOMPARE(row.data(0, CategoriesView::CategoryIdRole).toInt(), i);
        QCOMPARE(row.data(0, CategoriesView::ImageRole).toInt(), images[i]);
        // The role only tells which image was meant; this compares the picture that is really
        // drawn.
        QCOMPARE(IconOf(row), Folder(static_cast<FolderImage>(images[i])));
    }
    // Every category has an entry now, also those never opened.
    QCOMPARE(int(progress.GetCategoryCount()), 3);
    HarunamiTest::SaveWidgetPicture(f.host, QStringLiteral("CategoriesView-rows-") + user);

    // Filling again for the same user shows the same rows, not twice as many.
    f.view->SetUser(&progress);
    // Filling has to clear the old rows first. Without that, the second SetUser would leave six
    // rows instead of three.
    QCOMPARE(f.List().topLevelItemCount(), texts.size());
    QCOMPARE(int(progress.GetCategoryCount()), 3);
}

// The three ways to open a category, each of which has to end in the same single signal.
void CategoriesViewTest::OpenNeedsASelectedRow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Open button") << "button";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("double click") << "double click";
}

void CategoriesViewTest::OpenNeedsASelectedRow()
{
    QFETCH(QString, how);
    Fixture f;
    f.OpenUser("Anna");
    // Lets queued updates run first, so the disabled button below is the settled state and not
    // merely the one before the first update.
    HarunamiTest::RunPendingWork();
    QVERIFY(f.view->isEnabled());
    QVERIFY(!f.Open().isEnabled());
    // While no row is selected there is no default button at all, so Enter has nothing to press.
    QCOMPARE(f.view->DefaultButton(), nullptr);
    // Without a selected row and with the list not focused, Enter and a double click on empty space do
    // nothing.
    QTest::keyClick(&f.List(), Qt::Key_Return);
    // Five pixels above the lower edge of the viewport, well under the three rows, so the clicks
    // hit no item.
    const QPoint below(10, f.List().viewport()->height() - 5);
    QTest::mouseClick(f.List().viewport(), Qt::LeftButton, {}, below);
    QTest::mouseDClick(f.List().viewport(), Qt::LeftButton, {}, below);
    QVERIFY(f.host.Names().isEmpty());

    f.ClickRow(1);
    // The button follows the selection with a delay, so the test waits for it instead of checking
    // at once.
    QTRY_VERIFY(f.Open().isEnabled());
    QCOMPARE(f.view->DefaultButton(), &f.Open());
    QVERIFY(f.Open().isDefault());
    HarunamiTest::SaveWidgetPicture(f.host, QStringLiteral("CategoriesView-selected"));

    if (how == QLatin1String("button")) {
        QTest::mouseClick(&f.Open(), Qt::LeftButton);
    } else if (how == QLatin1String("enter")) {
        QTest::keyClick(&f.List(), Qt::Key_Return);
    } else {
        // The row was already clicked above, so this completes a double click on the same row.
        QTest::mouseDClick(f.List().viewport(), Qt::LeftButton, {}, f.RowCentre(1));
    }
    // Exactly one signal, although a double click also contains single clicks. Its argument is the
    // category id, which is 1 for the second row.
    QCOMPARE(f.host.Names(), QStringList{"categoryOpened"});
    QCOMPARE(f.host.Signals().front().sender, f.view);
    QCOMPARE(f.host.Signals().front().arguments, QVariantList{1});
    QCOMPARE(int(f.view->GetSelectedCategory()), 1);
}

// The row with the focus frame is the one Enter opens, whichever row is selected, if any.
void CategoriesViewTest::EnterOpensTheFocusedRow_data()
{
    // A selected value of -1 means that no row is clicked, which leaves the selection empty.
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("focused");
    QTest::newRow("focused, nothing selected") << -1 << 2;
    QTest::newRow("focus moved off the selected row") << 0 << 2;
    QTest::newRow("the selected row has the focus") << 1 << 1;
}

void CategoriesViewTest::EnterOpensTheFocusedRow()
{
    QFETCH(int, selected);
    QFETCH(int, focused);
    Fixture f;
    f.OpenUser("Anna");
    // A widget only has the keyboard focus while its window is active, so hasFocus below would
    // fail without this wait.
    f.host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.host));
    f.List().setFocus();
    if (selected >= 0) {
        // A click both selects the row and moves the focus frame to it. The frame is therefore
        // moved to its own row only afterwards.
        f.ClickRow(selected);
    }
    // As Ctrl and the arrow keys move the focus frame: the selection stays.
    f.List().selectionModel()->setCurrentIndex(f.List().model()->index(focused, 0),
                                               QItemSelectionModel::NoUpdate);
    HarunamiTest::RunPendingWork();
    // Makes sure that moving the frame did not change the selection, otherwise the case would test
    // nothing but an ordinary selected row.
    QCOMPARE(f.List().selectedItems().size(), selected >= 0 ? 1 : 0);
    QVERIFY(f.List().hasFocus());
    QTest::keyClick(&f.List(), Qt::Key_Return);
    QCOMPARE(f.host.Names(), QStringList{"categoryOpened"});
    // With row 0 selected and the frame on row 2, for example, category 2 opens and not category
    // 0.
    QCOMPARE(int(f.view->GetSelectedCategory()), focused);
    // The opened row is the selected one now, which the refresh after the category view updates.
    QCOMPARE(f.List().selectedItems(), QList<QTreeWidgetItem*>{f.List().topLevelItem(focused)});
}

// Sends one category down to nothing learned and another up from nothing, with both views working
// on the same UserProgress. That sharing is why the list can show what was changed in the category
// view.
void CategoriesViewTest::RowFollowsLearningAndForgetting()
{
    Fixture f;
    UserProgress& anna = f.OpenUser("Anna");
    auto* category = new CategoryView(&f.host);
    category->resize(f.view->size());
    category->hide();
    // Routes like the main frame: open shows the category, back shows the list again and refreshes it.
    QObject::connect(f.view, &CategoriesView::categoryOpened, category, [&](int id) {
        // Hands over the user's own entry and not a copy, so that Forget in the category view
        // changes the numbers the list counts.
        category->SetCategory(anna.GetCategory(static_cast<std::uint16_t>(id)));
        f.view->hide();
        category->show();
    });
    QObject::connect(category, &CategoryView::backRequested, f.view, [&] {
        category->hide();
        f.view->show();
        // The row does not change by itself; without this call it would still show the count from
        // before the visit.
        f.view->RefreshSelectedCategory();
    });
    QPushButton& forget = category->ForgetButton();
    QPushButton& back = category->BackButton();

    // Forget the three numbers in the category view, then go back.
    f.ClickRow(0);
    QTRY_VERIFY(f.Open().isEnabled());
    QTest::mouseClick(&f.Open(), Qt::LeftButton);
    QVERIFY(category->isVisible());
    CharacterGrid& list = category->LearnedList();
    // Anna's three learned numbers. Forget is off again after each one, so every round waits until
    // the next selection has enabled it.
    for (int id : {4, 9, 2}) {
        ClickValue(list, id);
        QTRY_VERIFY(forget.isEnabled());
        QTest::mouseClick(&forget, Qt::LeftButton);
    }
    QVERIFY(Values(list, CategoryView::LearnedGroup).isEmpty());
    QTest::mouseClick(&back, Qt::LeftButton);
    QVERIFY(f.view->isVisible());
    const QTreeWidgetItem& numbers = *f.List().topLevelItem(0);
    // At zero the count disappears and the folder closes, just as for a category in which nothing
    // was ever learned.
    QCOMPARE(numbers.text(0), QStringLiteral("Numbers"));
    QCOMPARE(IconOf(numbers), Folder(FolderImage::Closed));
    QVERIFY(numbers.isSelected());

    // A colour learned, recorded as the main frame records a lesson and a passed test.
    f.ClickRow(1);
    QTRY_VERIFY(f.Open().isEnabled());
    QTest::mouseClick(&f.Open(), Qt::LeftButton);
    // This is the same entry that the open handler gave to the category view a moment ago.
    CategoryProgress& colours = anna.GetCategory(1);
    // A character first waits as untested and then becomes learned. Id 22 belongs to "Colours",
    // which holds 20 to 24, so the row reads 1 of 5.
    colours.AddUntested(22);
    colours.MarkLearned(22);
    // The progress was changed from outside, so the category view is filled again to match it.
    category->SetCategory(colours);
    QTest::mouseClick(&back, Qt::LeftButton);
    const QTreeWidgetItem& row = *f.List().topLevelItem(1);
    QCOMPARE(row.text(0), QStringLiteral("Colours (1 of 5)"));
    QCOMPARE(IconOf(row), Folder(FolderImage::Open));
    QCOMPARE(row.data(0, CategoriesView::CategoryIdRole).toInt(), 1);
    // Only the selected row is recomputed.
    QCOMPARE(f.List().topLevelItem(0)->text(0), QStringLiteral("Numbers"));
    HarunamiTest::SaveWidgetPicture(f.host, QStringLiteral("CategoriesView-after-learning"));
}

void CategoriesViewTest::DatabaseFailingAtCreationIsReportedAndRetried()
{
    TestServices services(ThreeCategories(), TwoUsers);
    // Set before the view is created. Fixture cannot be used here, because it creates the view in
    // its constructor, before a test could make the opening fail.
    services.Watch().failOpening = true;
    HarunamiTest::MessageBoxRecorder presenter;
    Host host;
    auto* view = new CategoriesView(&host);
    host.Watch(view);
    host.show();
    QCOMPARE(presenter.requests.size(), std::size_t{1});
    QCOMPARE(presenter.requests.front().owner, view);
    QCOMPARE(presenter.requests.front().text, QStringLiteral("Unable to open database"));
    QCOMPARE(presenter.requests.front().title, QStringLiteral("Harunami Database Error"));
    // The view has nowhere to go: the close request changes nothing, and without a user it is disabled.
    HarunamiTest::RunPendingWork();
    QVERIFY(view->isVisible());
    QVERIFY(host.Names().isEmpty());
    QVERIFY(!view->isEnabled());

    // SetUser asks for the database again, so one failure at creation does not leave the view
    // useless for good.
    services.Watch().failOpening = false;
    UserProgress bob;
    bob.SetName("Bob");
    view->SetUser(&bob);
    QVERIFY(view->isEnabled());
    // Bob has no saved entries, yet all three categories get a row.
    QCOMPARE(view->List().topLevelItemCount(), 3);
}

void CategoriesViewTest::DamagedCategoryReachesTheCaller()
{
    DatabaseWriter writer = ThreeCategories();
    // Adds a damaged category entry behind the three good ones, so the failure comes only after
    // three rows have been read.
    writer.AddRawEntry(RecordKind::Category, 0x00100000, 3);
    Fixture f(TwoUsers, writer);
    // Creating the fixture fills no list, so the damaged entry is first met in the SetUser call
    // inside the try block.
    UserProgress bob;
    bob.SetName("Bob");
    QString message;
    try {
        f.view->SetUser(&bob);
    } catch (const DatabaseLoadException& error) {
        message = QString::fromLocal8Bit(error.what());
    }
    // The text stays empty unless the exception was caught, so this is also the check that it was
    // thrown.
    QVERIFY(!message.isEmpty());
    // Nothing is reported here: the main frame does that.
    QVERIFY(f.presenter.requests.empty());
    // The rows added before the damaged entry stay in the list.
    QCOMPARE(f.List().topLevelItemCount(), 3);
}

void CategoriesViewTest::RealDatabaseListsEveryCategory()
{
    const RealDatabase real;
    // The real database is built separately, so a missing one skips the test instead of failing
    // it.
    if (!real.Available()) {
        QSKIP("the real database has not been built");
    }
    Host host;
    auto* view = new CategoriesView(&host);
    const QSize size = DesignPixels(QSize(197, 264));
    view->resize(size);
    host.resize(size);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    UserProgress anna;
    anna.SetName("Anna");
    const std::optional<std::uint16_t> katakana = real.CategoryNamed("Katakana");
    QVERIFY(katakana.has_value());
    // Anna is new and has no entries, so asking for the category creates one. This happens before
    // SetUser so that the first fill already counts it.
    CategoryProgress& progress = anna.GetCategory(*katakana);
    for (std::uint16_t i = 0; i < 7; ++i) {
        // Takes the first seven characters of the category, which gives the 7 in the expected
        // text.
        progress.AddLearned(real.Get().LoadCategory(*katakana)->GetCharacterId(i));
    }
    view->SetUser(&anna);

    const QTreeWidget& list = view->List();
    QCOMPARE(list.topLevelItemCount(), int(real.Get().CategoryCount()));
    QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("Hiragana"));
    const int katakanaCount = real.Get().LoadCategory(*katakana)->GetCharacterCount();
    // The total is read from the database, so the test keeps working when the number of characters
    // in the category changes. The id also serves as the row number.
    QCOMPARE(list.topLevelItem(*katakana)->text(0), QStringLiteral("Katakana (7 of %1)").arg(katakanaCount));
    QCOMPARE(int(anna.GetCategoryCount()), list.topLevelItemCount());
    HarunamiTest::SaveWidgetPicture(host, QStringLiteral("CategoriesView-real"));
}

// Supplies main with an application object for widgets. The test class is declared in a .cpp file,
// so the .moc file has to be included after it for the class to link.
QTEST_MAIN(CategoriesViewTest)
#include "CategoriesViewTest.moc"
