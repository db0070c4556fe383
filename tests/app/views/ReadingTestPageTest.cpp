// SPDX-License-Identifier: MIT
#include "app/views/ReadingTestPage.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/views/RandomGenerator.h"
#include "support/TestPageSupport.h"
#include "support/WidgetPictures.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTextLayout>
#include <memory>

using namespace Harunami;
using namespace HarunamiTest;

namespace {

// Seven characters; "チ" has no KUN reading, so the empty text is also a possible distractor of the others.
const std::vector<FixtureCharacter> kCharacters = {
    {"イチ", "ひと", "one"}, {"ニ", "ふた", "two"}, {"サン", "み", "three"}, {"シ", "よ", "four"},
    {"ゴ", "いつ", "five"},  {"チ", "", "ground"},  {"ロク", "む", "six"},
};
constexpr std::uint16_t kOne = 0;
constexpr std::uint16_t kGround = 5;

// A shown reading page inside a recording parent, on its own database.
struct PageUnderTest
{
    explicit PageUnderTest(const DatabaseWriter& writer) : database(writer) { Show(); }
    explicit PageUnderTest(const std::string& fileName) : database(fileName) { Show(); }

    void Show()
    {
        page = std::make_unique<ReadingTestPage>(&host);
        host.resize(page->size());
        page->show();
        host.show();
    }

    // Asks the character with this id of the database.
    void Ask(std::uint16_t id) { page->SetCharacter(*GetDatabase().LoadCharacter(id)); }

    QRadioButton& Radio(int id) { return *page->Controls().ControlAs<QRadioButton>(id); }
    QString Text(int id) const { return page->Controls().ControlAs<QLabel>(id)->text(); }

    std::vector<int> Buttons(const std::array<int, CandidatesPerGroup>& ids, const std::string& answer,
                             bool right)
    {
        return ReadingButtons(*page, ids, answer, right);
    }

    void Click(int id) { ClickRadio(*page, id); }

    std::vector<QString> ButtonTexts()
    {
        std::vector<QString> texts;
        for (const auto* ids : {&ReadingTestPage::OnRadioIds, &ReadingTestPage::KunRadioIds}) {
            for (const int id : *ids) {
                texts.push_back(Radio(id).isHidden() ? QString() : Radio(id).text());
            }
        }
        return texts;
    }

    ServicedDatabase database;
    RecordingPresenter boxes;
    ScopedMessageBoxPresenter scopedBoxes{boxes};
    NotifyRecorder host;
    std::unique_ptr<ReadingTestPage> page;
};

// Whether every character of text has a glyph in font or one of its fallbacks: no empty boxes.
bool AllGlyphsResolve(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0) {
                return false;
            }
        }
    }
    return !layout.glyphRuns().isEmpty();
}

} // namespace

class ReadingTestPageTest : public QObject
{
    Q_OBJECT

private slots:
    void NewQuestionHidesTheReadings()
    {
        PageUnderTest t(FixtureWriter(kCharacters));
        t.Ask(kOne);
        QCOMPARE(t.Text(ReadingTestPage::OnLabelId), QStringLiteral("?"));
        QCOMPARE(t.Text(ReadingTestPage::KunLabelId), QStringLiteral("?"));
        QCOMPARE(t.Text(ReadingTestPage::MeaningLabelId), QStringLiteral("one"));
        QCOMPARE(t.Buttons(ReadingTestPage::OnRadioIds, "イチ", true).size(), std::size_t{1});
        QCOMPARE(t.Buttons(ReadingTestPage::KunRadioIds, "ひと", true).size(), std::size_t{1});
        for (const QString& text : t.ButtonTexts()) {
            QVERIFY(!text.isEmpty());
        }
        QVERIFY(!t.page->IsAnswered());
        // The character itself is shown, in the square display.
        DisplayCanvas& display = t.page->Display();
        QCOMPARE(display.width(), display.height());
        QVERIFY(display.BackBuffer().copy(display.ClientRect()).convertToFormat(QImage::Format_Mono) !=
                QImage(display.ClientRect().size(), QImage::Format_Mono));
    }

    void NoKunReadingIsOneRightNotAvailable_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 2") << 2u;
        QTest::newRow("seed 3") << 3u;
        QTest::newRow("a time of day") << 1766000000u;
    }
    void NoKunReadingIsOneRightNotAvailable()
    {
        QFETCH(quint32, seed);
        PageUnderTest t(FixtureWriter(kCharacters));
        t.page->SetSeedSource([seed] { return seed; });
        t.Ask(kGround);
        const std::vector<int> notAvailable = t.Buttons(ReadingTestPage::KunRadioIds, "", true);
        QCOMPARE(notAvailable.size(), std::size_t{1});
        t.Click(t.Buttons(ReadingTestPage::OnRadioIds, "チ", true).front());
        t.Click(notAvailable.front());
        QCOMPARE(t.host.Codes(), std::vector<int>{VN_ANSWER_RIGHT});
        QCOMPARE(t.Text(ReadingTestPage::KunLabelId), QStringLiteral("N/A"));
    }

    // Picks: "on" or "kun", then "right", "wrong" (the first wrong button) or "wrong2" (another one).
    void PicksGiveOneResult_data()
    {
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<std::vector<int>>("codes");
        QTest::addColumn<bool>("answered");
        const std::vector<int> right{VN_ANSWER_RIGHT};
        const std::vector<int> wrong{VN_ANSWER_WRONG};
        QTest::newRow("both right, then the right ones again")
            << QStringList{"on right", "kun right", "on right", "kun right"} << right << true;
        QTest::newRow("KUN first, both right") << QStringList{"kun right", "on right"} << right << true;
        QTest::newRow("wrong ON, then right")
            << QStringList{"on wrong", "on right", "kun right"} << wrong << true;
        QTest::newRow("right ON, wrong KUN, then right")
            << QStringList{"on right", "kun wrong", "kun right"} << wrong << true;
        QTest::newRow("two wrong ON picks")
            << QStringList{"on wrong", "on wrong2", "on right", "kun right"} << wrong << true;
        QTest::newRow("the same wrong pick twice")
            << QStringList{"kun wrong", "kun wrong", "kun right", "on right"} << wrong << true;
        QTest::newRow("one reading found, one wrong pick")
            << QStringList{"on right", "kun wrong"} << std::vector<int>{} << false;
    }
    void PicksGiveOneResult()
    {
        QFETCH(QStringList, picks);
        QFETCH(std::vector<int>, codes);
        QFETCH(bool, answered);
        PageUnderTest t(FixtureWriter(kCharacters));
        t.Ask(kOne);
        const std::vector<int> onRight = t.Buttons(ReadingTestPage::OnRadioIds, "イチ", true);
        const std::vector<int> onWrong = t.Buttons(ReadingTestPage::OnRadioIds, "イチ", false);
        const std::vector<int> kunRight = t.Buttons(ReadingTestPage::KunRadioIds, "ひと", true);
        const std::vector<int> kunWrong = t.Buttons(ReadingTestPage::KunRadioIds, "ひと", false);
        for (const QString& pick : picks) {
            const bool on = pick.startsWith(QLatin1String("on"));
            const std::vector<int>& rightIds = on ? onRight : kunRight;
            const std::vector<int>& wrongIds = on ? onWrong : kunWrong;
            const int id = pick.endsWith(QLatin1String("right"))    ? rightIds.front()
                           : pick.endsWith(QLatin1String("wrong2")) ? wrongIds.back()
                                                                    : wrongIds.front();
            t.Click(id);
            QVERIFY(t.Radio(id).isChecked());
        }
        QCOMPARE(t.host.Codes(), codes);
        QCOMPARE(t.page->IsAnswered(), answered);
        for (const bool on : {true, false}) {
            const auto& ids = on ? ReadingTestPage::OnRadioIds : ReadingTestPage::KunRadioIds;
            const int label = on ? ReadingTestPage::OnLabelId : ReadingTestPage::KunLabelId;
            const int rightId = (on ? onRight : kunRight).front();
            const bool found = t.Radio(rightId).isChecked();
            // A group found right shows its reading and keeps only the right button enabled.
            QCOMPARE(t.Text(label), found ? (on ? QStringLiteral("イチ") : QStringLiteral("ひと")) : "?");
            for (const int id : ids) {
                QCOMPARE(t.Radio(id).isEnabled(), !found || id == rightId);
            }
        }
    }

    void QuestionsInTheSameSecondDrawTheSameCandidates()
    {
        PageUnderTest t(FixtureWriter(kCharacters));
        std::vector<QString> first;
        std::vector<QString> second;
        // Real time: two questions are tried until both fall into one second.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const std::uint32_t before = TimeInSeconds();
            t.Ask(kOne);
            first = t.ButtonTexts();
            t.Ask(kOne);
            second = t.ButtonTexts();
            if (TimeInSeconds() == before) {
                break;
            }
        }
        QCOMPARE(second, first);
    }

    void EachQuestionTakesAFreshSeed()
    {
        PageUnderTest t(FixtureWriter(kCharacters));
        std::uint32_t seed = 1;
        t.page->SetSeedSource([&seed] { return seed; });
        t.Ask(kOne);
        const std::vector<QString> first = t.ButtonTexts();
        seed = 2;
        t.Ask(kOne);
        QVERIFY(t.ButtonTexts() != first);
        seed = 1;
        t.Ask(kOne);
        QCOMPARE(t.ButtonTexts(), first);
    }

    void NewQuestionResetsThePicks()
    {
        PageUnderTest t(FixtureWriter(kCharacters));
        t.page->SetSeedSource([] { return 7u; });
        t.Ask(kOne);
        t.Click(t.Buttons(ReadingTestPage::OnRadioIds, "イチ", false).front());
        t.Click(t.Buttons(ReadingTestPage::OnRadioIds, "イチ", true).front());
        t.Click(t.Buttons(ReadingTestPage::KunRadioIds, "ひと", true).front());
        QCOMPARE(t.host.Codes(), std::vector<int>{VN_ANSWER_WRONG});
        t.Ask(kOne);
        QVERIFY(!t.page->IsAnswered());
        QCOMPARE(t.Text(ReadingTestPage::OnLabelId), QStringLiteral("?"));
        for (const int id : ReadingTestPage::OnRadioIds) {
            QVERIFY(t.Radio(id).isEnabled());
            QVERIFY(!t.Radio(id).isChecked());
        }
        // The wrong pick of the last question does not count against this one.
        t.Click(t.Buttons(ReadingTestPage::OnRadioIds, "イチ", true).front());
        t.Click(t.Buttons(ReadingTestPage::KunRadioIds, "ひと", true).front());
        QCOMPARE(t.host.Codes(), (std::vector<int>{VN_ANSWER_WRONG, VN_ANSWER_RIGHT}));
    }

    void FewReadingsHideTheSpareButtons()
    {
        // Three different ON readings and four different KUN readings.
        PageUnderTest t(
            FixtureWriter({{"ア", "か", "a"}, {"イ", "き", "b"}, {"ア", "く", "c"}, {"ウ", "け", "d"}}));
        t.Ask(0);
        std::vector<bool> shown;
        for (const int id : ReadingTestPage::OnRadioIds) {
            shown.push_back(!t.Radio(id).isHidden());
        }
        for (const int id : ReadingTestPage::KunRadioIds) {
            shown.push_back(!t.Radio(id).isHidden());
        }
        QCOMPARE(shown, (std::vector<bool>{true, true, true, false, false, true, true, true, true, false}));
        t.Click(t.Buttons(ReadingTestPage::OnRadioIds, "ア", true).front());
        t.Click(t.Buttons(ReadingTestPage::KunRadioIds, "か", true).front());
        QCOMPARE(t.host.Codes(), std::vector<int>{VN_ANSWER_RIGHT});

        // A reading the database does not have adds a candidate, and its button comes back.
        Character stranger;
        stranger.SetOnReading("エ");
        stranger.SetKunReading("か");
        t.page->SetCharacter(stranger);
        QVERIFY(!t.Radio(ReadingTestPage::OnRadioIds[3]).isHidden());
        QVERIFY(t.Radio(ReadingTestPage::OnRadioIds[4]).isHidden());
    }

    void DisplayClickReplaysTheStrokeOrder()
    {
        PageUnderTest t(FixtureWriter(kCharacters));
        t.Ask(kOne);
        QVERIFY(!t.page->Display().IsAnimating());
        ClickCanvas(t.page->Display());
        QVERIFY(t.page->Display().IsAnimating());
        // A new question stops the animation and shows the new character at once.
        t.Ask(kOne);
        QVERIFY(!t.page->Display().IsAnimating());
    }

    void RealReadingsShowAsKana()
    {
        const std::string fileName = RealDatabaseFileName();
        if (fileName.empty()) {
            QSKIP("HARUNAMI_DATABASE is not set");
        }
        PageUnderTest t(fileName);
        // 地: ON readings only.
        std::uint16_t ground = 0;
        for (std::uint16_t id = 0; id < GetDatabase().CharacterCount(); ++id) {
            if (GetDatabase().CharacterExists(id) && GetDatabase().LoadCharacter(id)->GetMeaning() ==
                                                         std::optional<std::string>("ground, earth")) {
                ground = id;
                break;
            }
        }
        QVERIFY(ground != 0);
        t.Ask(ground);
        QCOMPARE(t.Buttons(ReadingTestPage::KunRadioIds, "", true).size(), std::size_t{1});
        t.Click(t.Buttons(ReadingTestPage::OnRadioIds, "チ、ジ", true).front());
        QCOMPARE(t.Text(ReadingTestPage::OnLabelId), QStringLiteral("チ、ジ"));
        for (const auto* ids : {&ReadingTestPage::OnRadioIds, &ReadingTestPage::KunRadioIds}) {
            for (const int id : *ids) {
                QVERIFY2(AllGlyphsResolve(t.Radio(id).text(), t.Radio(id).font()),
                         qPrintable(t.Radio(id).text()));
            }
        }
        SaveWidgetPicture(*t.page, QStringLiteral("reading-page-real"));
    }
};

QTEST_MAIN(ReadingTestPageTest)
#include "ReadingTestPageTest.moc"
