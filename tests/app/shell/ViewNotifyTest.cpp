// SPDX-License-Identifier: MIT
#include "app/shell/ViewNotify.h"

#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

using namespace Harunami;

namespace {
// A host of two views, routing like the main frame: the categories view and the lesson view share code 0.
class FrameLikeReceiver : public QWidget, public IViewNotifyReceiver
{
public:
    // The views are children of this widget, so a send from one of them meets this receiver on its
    // way up the parents. Being members as well, they are destroyed before the QWidget base and
    // leave its child list by themselves, so nothing is deleted twice.
    FrameLikeReceiver() : categories(this), lesson(this), stranger(this)
    {
        // This code and VN_LESSON_COMPLETE are both 0. The registrations do not clash because the
        // map looks up a handler by sender and code together.
        m_map.On(categories, VN_OPEN_CATEGORY, [this](std::uint16_t) { log.push_back("open category"); });
        m_map.On(lesson, VN_LESSON_COMPLETE, [this](std::uint16_t) { log.push_back("lesson complete"); });
        m_map.On(lesson, VN_LESSON_ABORTED, [this](std::uint16_t) { log.push_back("lesson aborted"); });
        m_map.On(categories, VN_LEARN_ONE,
                 [this](std::uint16_t id) { log.push_back("learn one " + std::to_string(id)); });
    }

    void OnViewNotify(const QWidget& sender, std::uint32_t parameter) override
    {
        // Recorded before the dispatch and whatever its outcome, so a test can tell "arrived but
        // not handled" (one parameter, empty log) from "never arrived".
        parameters.push_back(parameter);
        m_map.Dispatch(sender, parameter);
    }
    void OnUserDeleted(const QWidget&) override { log.push_back("user deleted"); }

    QWidget categories;
    QWidget lesson;
    QWidget stranger; // a child this receiver does not host
    std::vector<std::string> log;
    std::vector<std::uint32_t> parameters;

private:
    // The handlers capture this and write to log. Declared last, the map is destroyed before the
    // log and the views.
    ViewNotifyMap m_map;
};
} // namespace

class ViewNotifyTest : public QObject
{
    Q_OBJECT

private slots:
    void PackingPutsCodeHighAndCharacterLow_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("characterId");
        QTest::addColumn<quint32>("packed");
        // 291 is 0x123 and the code is 1, so the code moves up 16 bits and the id fills the low
        // half: 0x00010000 + 0x0123.
        QTest::newRow("VN_LEARN_ONE for 291") << int(VN_LEARN_ONE) << 291 << quint32(0x00010123);
        QTest::newRow("VN_BACK without id") << int(VN_BACK) << 0 << quint32(0x00030000);
        // An id with all 16 bits set must not spill into the code above it.
        QTest::newRow("highest id") << int(VN_LEARN_ONE) << 0xFFFF << quint32(0x0001FFFF);
    }
    void PackingPutsCodeHighAndCharacterLow()
    {
        QFETCH(int, code);
        QFETCH(int, characterId);
        QFETCH(quint32, packed);
        const auto c = static_cast<std::uint16_t>(code);
        const auto id = static_cast<std::uint16_t>(characterId);
        QCOMPARE(PackViewNotify(c, id), packed);
        // Unpacking must give back both halves, so each row checks the round trip as well as the
        // packed value.
        QCOMPARE(ViewNotifyCode(packed), c);
        QCOMPARE(ViewNotifyCharacterId(packed), id);
    }

    void ReceiverDecidesBySenderThenCode_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("code 0 from categories opens") << "categories" << 0 << "open category";
        QTest::newRow("code 0 from lesson completes") << "lesson" << 0 << "lesson complete";
        QTest::newRow("code 1 from lesson aborts") << "lesson" << 1 << "lesson aborted";
        // An empty expected text stands for "no handler ran"; the notification itself must still
        // arrive.
        QTest::newRow("unknown code ignored") << "lesson" << 7 << "";
        QTest::newRow("unknown sender ignored") << "stranger" << 0 << "";
    }
    void ReceiverDecidesBySenderThenCode()
    {
        QFETCH(QString, sender);
        QFETCH(int, code);
        QFETCH(QString, expected);
        FrameLikeReceiver frame;
        // A name other than the two hosted views selects the stranger, so a misspelt row would
        // quietly test the unknown sender.
        QWidget* from = sender == "categories" ? &frame.categories
                        : sender == "lesson"   ? &frame.lesson
                                               : &frame.stranger;
        // The result tells that a receiver was found, not that a handler ran: it is true for code
        // 7 and for the stranger too.
        QVERIFY(SendViewNotify(*from, static_cast<std::uint16_t>(code)));
        QCOMPARE(frame.parameters.size(), std::size_t{1});
        if (expected.isEmpty()) {
            QVERIFY(frame.log.empty());
        } else {
            QCOMPARE(frame.log, std::vector<std::string>{expected.toStdString()});
        }
    }

    void CharacterIdReachesHandlerAndDeliveryIsSynchronous()
    {
        FrameLikeReceiver frame;
        // The id travels in the low half of the parameter, and the handler is given 291 alone,
        // without the code.
        SendViewNotify(frame.categories, VN_LEARN_ONE, 291);
        // No event processing in between: the whole reaction is complete when the send returns.
        QCOMPARE(frame.log, std::vector<std::string>{"learn one 291"});
        QCOMPARE(frame.parameters, std::vector<std::uint32_t>{0x00010123u});
    }

    void NearestReceiverAboveSenderGetsIt()
    {
        // A page inside the test view reports to the test view, not to the frame around both; a view kept
        // in a plain container still reaches the frame.
        FrameLikeReceiver frame;
        // Each widget here is declared after its parent, so it is destroyed first. In the other
        // order the parent would delete a child that lives on the stack.
        FrameLikeReceiver testView;
        testView.setParent(&frame);
        QWidget page(&testView);
        QWidget container(&frame);
        QWidget viewInContainer(&container);

        SendViewNotify(page, VN_ANSWER_RIGHT);
        QCOMPARE(testView.parameters.size(), std::size_t{1});
        QVERIFY(frame.parameters.empty());

        // The container is no receiver, so the search goes on past it to the frame.
        SendViewNotify(viewInContainer, VN_BACK);
        QCOMPARE(frame.parameters, std::vector<std::uint32_t>{0x00030000u});
        // Still one, from the first send: the second must not reach a receiver beside the sender's
        // own line of parents.
        QCOMPARE(testView.parameters.size(), std::size_t{1});
    }

    void NoReceiverMeansNothingDelivered()
    {
        QWidget plainParent;
        QWidget orphanView(&plainParent);
        // The search ends at a top-level widget without meeting a receiver, and both kinds of send
        // report that with false.
        QVERIFY(!SendViewNotify(orphanView, VN_BACK));
        QVERIFY(!SendUserDeleted(orphanView));
    }

    void UserDeletedReachesOwnerOfDialog()
    {
        FrameLikeReceiver frame;
        // A dialog is a window of its own, yet the frame remains its parent, and the search
        // follows parents.
        QWidget userManager(&frame, Qt::Dialog);
        QVERIFY(SendUserDeleted(userManager));
        QCOMPARE(frame.log, std::vector<std::string>{"user deleted"});
        // A deleted user is reported through its own receiver method, so no packed parameter may
        // show up.
        QVERIFY(frame.parameters.empty());
    }

    void LaterRegistrationReplacesHandlerOfSamePair()
    {
        QWidget view;
        ViewNotifyMap map;
        std::string ran;
        map.On(view, VN_BACK, [&](std::uint16_t) { ran = "first"; });
        map.On(view, VN_BACK, [&](std::uint16_t) { ran = "second"; });
        QVERIFY(map.Dispatch(view, PackViewNotify(VN_BACK)));
        QCOMPARE(ran, std::string("second"));
        // The view is known to the map but this code is not, so Dispatch runs nothing and returns
        // false.
        QVERIFY(!map.Dispatch(view, PackViewNotify(VN_START_TEST)));
    }
};

QTEST_MAIN(ViewNotifyTest)
#include "ViewNotifyTest.moc"
