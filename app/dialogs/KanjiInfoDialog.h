// SPDX-License-Identifier: MIT
#pragma once

#include "common/Character.h"
#include "common/Geometry.h"
#include "common/IDatabase.h"

#include <QDialog>
#include <cstdint>
#include <memory>

class QPushButton;

namespace Harunami {

class CharacterHeader;
class DisplayCanvas;
class FittedLabel;

// One character's drawing, whose stroke order replays on a click, with its readings and meaning. Reads the
// database only. The drawing grows with the dialog.
class KanjiInfoDialog : public QDialog
{
    Q_OBJECT

public:
    // Context-help id of the canvas.
    static constexpr int CanvasHelpId = 1000;
    // Tick of the stroke-order replay in milliseconds.
    static constexpr int ReplayTickMilliseconds = 10;
    // The dialog's designed size, in dialog units.
    static constexpr QSize DesignSize{176, 82};

    // The dialog over owner; takes the database, which must be open already.
    explicit KanjiInfoDialog(QWidget* owner);
    ~KanjiInfoDialog() override;

    // Loads the character to show and its element. A database failure is reported in a box without owner;
    // the dialog then shows what could be loaded.
    void SetCharacter(std::uint16_t characterId);

    // The canvas showing the character, and the other controls in reading order.
    DisplayCanvas& Canvas() const;
    FittedLabel& OnReading() const { return *m_onReading; }
    FittedLabel& KunReading() const { return *m_kunReading; }
    FittedLabel& Meaning() const { return *m_meaning; }
    QPushButton& CloseButton() const { return *m_close; }

    // Close, Escape and the close box end the dialog; the replay stops first, its timer must not outlive it.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Replay();
    // Variant 1 of the element, or null when there is none to draw.
    const HarunamiCommon::ElementVariant* Variant() const;

    HarunamiCommon::IDatabase& m_database;
    std::unique_ptr<HarunamiCommon::Character> m_character;
    std::unique_ptr<HarunamiCommon::Element> m_element;
    CharacterHeader* m_header = nullptr;
    FittedLabel* m_onReading = nullptr;
    FittedLabel* m_kunReading = nullptr;
    FittedLabel* m_meaning = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace Harunami
