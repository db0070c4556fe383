// SPDX-License-Identifier: MIT
// Search from the main window's views: Ctrl+F in the list of categories and in a category, and a category
// asked for from the results opening as if chosen in the list.
#include "app/MainFrame.h"
#include "app/dialogs/SearchDialog.h"
#include "app/views/CategoriesView.h"
#include "app/views/CategoryView.h"
#include "common/CategoryProgress.h"
#include "support/FrameLearner.h"
#include "support/FrameTestWorld.h"
#include "support/PendingWork.h"
#include "support/ScopedServices.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace Harunami;
using FrameTest::CloseInLoop;
using FrameTest::CreateFrame;
using FrameTest::Learner;
using FrameTest::ModalScript;
using FrameTest::TestWorld;
using HarunamiTest::RunPendingWork;

class SearchFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { RunPendingWork(); }
    void cleanup() { RunPendingWork(); }

    void CtrlFFindsAndOpensTheCategory_data()
    {
        QTest::addColumn<QString>("from"); // the category open first, or none for the list
        QTest::addColumn<QString>("query");
        QTest::newRow("from the list of categories") << ""
                                                     << "meaning 3";
        QTest::newRow("from another category") << "Empty"
                                               << "meaning 7";
        QTest::newRow("from the same category") << "Numbers"
                                                << "meaning 5";
    }
    void CtrlFFindsAndOpensTheCategory()
    {
        QFETCH(QString, from);
        QFETCH(QString, query);
        TestWorld world({"Anna"}, "Anna");
        // The world has no details file: the search goes by reading and meaning.
        const HarunamiTest::ScopedDetails details{std::string()};
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        Learner learner(*frame);
        if (!from.isEmpty()) {
            learner.OpenCategory(from);
            QCOMPARE(frame->CurrentView(), &frame->Category());
        }
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));

        QStringList found;
        ModalScript script;
        script.Then([&](QDialog& shown) {
            auto* search = qobject_cast<SearchDialog*>(&shown);
            if (search == nullptr) {
                shown.reject();
                return;
            }
            search->Query().setText(query);
            for (const HarunamiCommon::SearchResult& result : search->Results()) {
                found << QString::fromStdString(result.meaning);
            }
            QTest::mouseClick(&search->OpenCategoryButton(), Qt::LeftButton);
        });
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused != nullptr && frame->isAncestorOf(focused));
        QTest::keyClick(focused, Qt::Key_F, Qt::ControlModifier);

        // One search, from the view shown only.
        QCOMPARE(script.Remaining(), 0u);
        QCOMPARE(script.Unexpected(), 0);
        QCOMPARE(found.size(), 1);
        QCOMPARE(frame->CurrentView(), &frame->Category());
        QVERIFY(frame->Category().isVisible());
        QVERIFY(frame->CurrentCategory() != nullptr);
        QCOMPARE(frame->CurrentCategory()->GetCategoryId(), TestWorld::NumbersCategory);
        // Back lands on the category opened, selected as if the learner had chosen it.
        learner.Press(frame->Category().BackButton());
        QCOMPARE(frame->CurrentView(), &frame->Categories());
        QCOMPARE(frame->Categories().GetSelectedCategory(), TestWorld::NumbersCategory);
        const QList<QTreeWidgetItem*> selected = frame->Categories().List().selectedItems();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.front()->data(0, CategoriesView::CategoryIdRole).toUInt(),
                 uint(TestWorld::NumbersCategory));
        QCOMPARE(CloseInLoop(*frame), 0);
    }
};

QTEST_MAIN(SearchFrameTest)
#include "SearchFrameTest.moc"
