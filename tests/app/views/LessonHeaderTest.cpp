// SPDX-License-Identifier: MIT
// The top of the lesson: its three facts on labelled rows beside the drawing, readings as learners read them.
#include "app/views/LessonView.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/CharacterHeader.h"
#include "app/widgets/FittedButtons.h"
#include "support/FakeDatabase.h"
#include "support/LayoutCheck.h"
#include "support/PendingWork.h"
#include "support/ScopedServices.h"
#include "support/TestPageSupport.h"
#include "support/WidgetPictures.h"

#include <QLabel>
#include <QTest>
#include <memory>

using namespace Harunami;
using namespace HarunamiCommon;

// Puts a LessonView on screen over a scripted database holding one character, and checks both the
// wording and the geometry of its header. Each data row supplies raw readings and the text the
// three boxes should then show. The test function runs once per row, building its own services,
// host and view, so no state passes between rows.
class LessonHeaderTest : public QObject
{
    Q_OBJECT

private slots:
    void FactsOnLabelledRowsWithReadingsAsRead_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("kun");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("plain readings") << "ジュウ"
                                        << "とお" << QStringList{"ジュウ", "とお", "ten"};
        // A dot puts the rest of its entry in parentheses and a hyphen becomes a wave mark, entry
        // by entry: "-く.らう" is shown as "～く(らう)".
        QTest::newRow("okurigana and join marks")
            << "ショク、ジキ"
            << "く.う、た.べる、-く.らう"
            << QStringList{"ショク、ジキ", "く(う)、た(べる)、～く(らう)", "ten"};
        QTest::newRow("a reading joined to what follows")
            << "-ジュウ"
            << "とお-" << QStringList{"～ジュウ", "とお～", "ten"};
        // An empty reading must show as N/A, not as a blank box.
        QTest::newRow("no KUN reading") << "ジュウ"
                                        << "" << QStringList{"ジュウ", "N/A", "ten"};
    }
    void FactsOnLabelledRowsWithReadingsAsRead()
    {
        QFETCH(QString, on);
        QFETCH(QString, kun);
        QFETCH(QStringList, shown);
        const std::uint16_t id = 7;
        Character character;
        character.SetId(id);
        // The character's element id matches the key the element is stored under below, so its
        // drawing can be found.
        character.SetElementId(id);
        character.SetOnReading(on.toStdString());
        character.SetKunReading(kun.toStdString());
        character.SetMeaning("ten");
        Element element;
        element.AddVariant(HarunamiTest::CrossGlyph());
        // The captures are copies, so the factory does not depend on these locals when it is
        // called.
        const HarunamiTest::ScopedServices services([id, character, element] {
            auto database = std::make_unique<HarunamiTest::FakeDatabase>();
            database->characters[id] = character;
            database->elements[id] = element;
            return database;
        });
        QWidget host;
        auto* view = new LessonView(&host);
        host.resize(DesignPixels(LessonView::DesignSize));
        view->resize(host.size());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        view->Start({id});
        HarunamiTest::RunPendingWork();

        // Same order as the labels below, since one row index picks from both.
        const QList<QWidget*> boxes{&view->OnReadingBox(), &view->KunReadingBox(), &view->MeaningBox()};
        // The outer parentheses stop the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE((QStringList{view->OnReadingBox().Text(), view->KunReadingBox().Text(),
                              view->MeaningBox().Text()}),
                 shown);
        const auto* header = view->findChild<CharacterHeader*>();
        QVERIFY(header != nullptr);
        QCOMPARE(header->RowCount(), 3);
        const QStringList labels{"ON", "KUN", "Meaning"};
        for (int row = 0; row < 3; ++row) {
            const QLabel& label = header->RowLabel(row);
            QCOMPARE(label.text(), labels[row]);
            QCOMPARE(label.buddy(), boxes[row]);
            QVERIFY(label.isVisible());
            // Both corners are mapped into the view because positions relative to different
            // parents could not be compared.
            QCOMPARE(label.mapTo(view, QPoint(0, 0)).y(), boxes[row]->mapTo(view, QPoint(0, 0)).y());
            // The label's right edge may touch the box's left edge but not pass it.
            QVERIFY(label.mapTo(view, QPoint(label.width(), 0)).x() <=
                    boxes[row]->mapTo(view, QPoint(0, 0)).x());
        }
        const QStringList faults = HarunamiTest::LayoutFaults(*view);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Reached only when the checks above pass, because a failed one returns from the function.
        HarunamiTest::SaveWidgetPicture(host, HarunamiTest::PictureName(QStringLiteral("LessonHeader")));
    }
};

QTEST_MAIN(LessonHeaderTest)
#include "LessonHeaderTest.moc"
