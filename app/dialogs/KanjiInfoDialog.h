// SPDX-License-Identifier: MIT
#pragma once

#include "common/Character.h"
#include "common/CharacterDetails.h"
#include "common/Geometry.h"
#include "common/IDatabase.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace Harunami {

class CharacterHeader;
class DisplayCanvas;
class FittedLabel;

// One character's drawing, whose stroke order replays on a click, with its readings and meaning from the
// database and, from the details file, its stroke count, grade, JLPT level, frequency, radical and words
// that use it. Reads only. Without usable details it shows what the database has and says so. The drawing
// grows with the dialog.
class KanjiInfoDialog : public QDialog
{
    Q_OBJECT

public:
    // Context-help id of the canvas.
    static constexpr int CanvasHelpId = 1000;
    // Tick of the stroke-order replay in milliseconds.
    static constexpr int ReplayTickMilliseconds = 10;
    // The dialog's designed size, in dialog units: the facts beside the drawing, the words below.
    static constexpr QSize DesignSize{236, 190};

    // The dialog over owner; takes the database, which must be open already, and the details file where
    // there is one.
    explicit KanjiInfoDialog(QWidget* owner);
    ~KanjiInfoDialog() override;

    // Loads the character to show, its element and its details. A database failure is reported in a box
    // without owner; the dialog then shows what could be loaded. A details failure is only said in the
    // dialog.
    void SetCharacter(std::uint16_t characterId);

    // The canvas showing the character, and the other controls in reading order.
    DisplayCanvas& Canvas() const;
    CharacterHeader& Header() const { return *m_header; }
    FittedLabel& OnReading() const { return *m_onReading; }
    FittedLabel& KunReading() const { return *m_kunReading; }
    FittedLabel& Meaning() const { return *m_meaning; }
    FittedLabel& Strokes() const { return *m_strokes; }
    FittedLabel& Grade() const { return *m_grade; }
    FittedLabel& Jlpt() const { return *m_jlpt; }
    FittedLabel& Frequency() const { return *m_frequency; }
    FittedLabel& Radical() const { return *m_radical; }
    QLabel& WordsHeading() const { return *m_wordsHeading; }
    // The example words: word, kana reading and first gloss in three columns.
    QTreeWidget& Words() const { return *m_words; }
    // Says that details are unavailable, and why; hidden while they are available.
    FittedLabel& DetailsNote() const { return *m_detailsNote; }
    QPushButton& CloseButton() const { return *m_close; }

    // Close, Escape and the close box end the dialog; the replay stops first, its timer must not outlive it.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Replay();
    void LoadDetails(std::uint16_t characterId);
    void ShowDetails();
    // Variant 1 of the element, or null when there is none to draw.
    const HarunamiCommon::ElementVariant* Variant() const;

    HarunamiCommon::IDatabase& m_database;
    std::unique_ptr<HarunamiCommon::Character> m_character;
    std::unique_ptr<HarunamiCommon::Element> m_element;
    std::optional<HarunamiCommon::CharacterDetails> m_details;
    QString m_detailsFailure;
    CharacterHeader* m_header = nullptr;
    FittedLabel* m_onReading = nullptr;
    FittedLabel* m_kunReading = nullptr;
    FittedLabel* m_meaning = nullptr;
    FittedLabel* m_strokes = nullptr;
    FittedLabel* m_grade = nullptr;
    FittedLabel* m_jlpt = nullptr;
    FittedLabel* m_frequency = nullptr;
    FittedLabel* m_radical = nullptr;
    QLabel* m_wordsHeading = nullptr;
    QTreeWidget* m_words = nullptr;
    FittedLabel* m_detailsNote = nullptr;
    QPushButton* m_close = nullptr;
};

// How the dialog shows a character's details, one text per row; "N/A" where the file has nothing.
QString GradeText(const std::optional<int>& grade);
QString JlptText(const std::optional<int>& level, const std::optional<int>& oldLevel);
// The rank counts kanji only: a kana has none to show.
QString FrequencyText(const std::optional<int>& rank, char32_t codePoint);
QString RadicalText(const std::optional<int>& number, const std::string& glyph);

} // namespace Harunami
