// SPDX-License-Identifier: MIT
#include "app/shell/ChangedConfigQuestion.h"

#include "app/shell/MessageBox.h"
#include "common/ConfigStore.h"
#include "support/MessageBoxRecorder.h"
#include "support/StoreTestSupport.h"

#include <QTest>
#include <QWidget>
#include <vector>

using namespace Harunami;
using HarunamiCommon::ChangedOnDiskChoice;

namespace {
// Anna must be in this version, because the test later opens her progress by name.
const std::string Original = R"(<Harunami><Users currentUser="Anna"><User name="Anna"/></Users></Harunami>)";
// Has Bob but neither Anna nor Cleo, so finding Cleo in the file later can only mean that the
// store wrote it.
const std::string Other = R"(<Harunami><Users currentUser="Bob"><User name="Bob"/></Users></Harunami>)";
} // namespace

// Lets QTest carry both enums through its data table, with addColumn on one side and QFETCH on the
// other.
Q_DECLARE_METATYPE(MessageResult)
Q_DECLARE_METATYPE(ChangedOnDiskChoice)

class ChangedConfigQuestionTest : public QObject
{
    Q_OBJECT

private slots:
    void LearnerIsAskedBeforeTheOtherVersionIsOverwritten_data()
    {
        QTest::addColumn<MessageResult>("answer");
        QTest::addColumn<ChangedOnDiskChoice>("choice");
        QTest::newRow("Yes: the other version is kept and the progress saved")
            << MessageResult::Yes << ChangedOnDiskChoice::KeepOtherVersionAndSave;
        QTest::newRow("No: nothing is saved now") << MessageResult::No << ChangedOnDiskChoice::DoNotSave;
    }
    // One flow serves both rows: the file is replaced between two saves, the second save has to
    // ask, and the queued answer decides what is on disk afterwards.
    void LearnerIsAskedBeforeTheOtherVersionIsOverwritten()
    {
        QFETCH(MessageResult, answer);
        QFETCH(ChangedOnDiskChoice, choice);
        const StoreTest::TempFolder folder;
        const auto file = folder.Write("config.xml", Original);
        StoreTest::FakeDatabase database(1);
        HarunamiCommon::ConfigStore store(file, database);
        QWidget owner;
        // The lambda holds owner by reference, so owner has to be alive whenever the store asks.
        store.SetChangedOnDiskQuestion([&owner](const std::filesystem::path& location) {
            return AskAboutChangedConfig(&owner, location);
        });
        HarunamiTest::MessageBoxRecorder presenter;
        // Queued up front, because the question is asked and answered inside SaveProgress, before
        // that call returns.
        presenter.answers.push_back(answer);

        QVERIFY(store.AddUser("Cleo"));
        // Adding Cleo meets a file nobody else has touched, so no question may appear yet.
        QCOMPARE(presenter.requests.size(), 0u);
        StoreTest::WriteBytes(file, Other);
        const std::unique_ptr<HarunamiCommon::UserProgress> anna = store.OpenUser("Anna");
        // True is expected for Yes and false for No, so the caller can tell that nothing was
        // saved.
        QCOMPARE(store.SaveProgress(*anna), choice == ChangedOnDiskChoice::KeepOtherVersionAndSave);

        QCOMPARE(presenter.requests.size(), 1u);
        const MessageBoxRequest& request = presenter.requests[0];
        QCOMPARE(request.owner, &owner);
        QCOMPARE(request.title, QStringLiteral("Harunami"));
        QCOMPARE(request.icon, MessageIcon::Question);
        QCOMPARE(request.buttons, MessageButtons::YesNo);
        QVERIFY2(
            request.text.startsWith(QString::fromStdString(file.string()) + QStringLiteral(" was changed")),
            qPrintable(request.text));
        // Only the fixed part of the backup name is checked; what follows it is left open.
        QVERIFY(request.text.contains(QStringLiteral("config.xml.bak-")));

        std::vector<std::string> names = folder.List();
        // After No, the other version stays byte for byte and no backup appears beside it.
        if (choice == ChangedOnDiskChoice::DoNotSave) {
            QCOMPARE(StoreTest::ReadBytes(file), Other);
            QCOMPARE(names, std::vector<std::string>{"config.xml"});
            return;
        }
        QCOMPARE(names.size(), 2u);
        // Relies on List giving config.xml first and its backup second.
        QVERIFY(names[1].starts_with("config.xml.bak-"));
        QCOMPARE(StoreTest::ReadBytes(folder.Path() / names[1]), Other);
        // Cleo existed only in the store's memory once the file was replaced, so she proves that
        // this state was written.
        QVERIFY(StoreTest::ReadBytes(file).find("Cleo") != std::string::npos);
    }
};

QTEST_MAIN(ChangedConfigQuestionTest)
#include "ChangedConfigQuestionTest.moc"
