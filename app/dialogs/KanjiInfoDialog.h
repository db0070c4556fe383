// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/ModalDialog.h"
#include "common/Character.h"
#include "common/Geometry.h"
#include "common/IDatabase.h"

#include <cstdint>
#include <memory>

class QShowEvent;

namespace Harunami {

class DisplayCanvas;

// Dialog 213: one character's drawing, whose stroke order replays on a click, with its readings and meaning.
// Reads the database only.
class KanjiInfoDialog : public ModalDialog
{
public:
    // Control ids of the dialog.
    static constexpr int CanvasId = 1014;
    static constexpr int OnReadingId = 1037;
    static constexpr int KunReadingId = 1038;
    static constexpr int MeaningId = 1039;
    static constexpr int CloseId = 8;
    // Context-help id of the canvas.
    static constexpr int CanvasHelpId = 1000;
    // Tick of the stroke-order replay in milliseconds.
    static constexpr int ReplayTickMilliseconds = 10;

    // The dialog over owner, with a square canvas; takes the database, which must be open already.
    explicit KanjiInfoDialog(QWidget* owner);
    ~KanjiInfoDialog() override;

    // Loads the character to show and its element. A database failure is reported in a box without owner;
    // the dialog then shows what could be loaded.
    void SetCharacter(std::uint16_t characterId);

    // The canvas showing the character.
    DisplayCanvas& Canvas() { return *m_canvas; }

    void OnCommand(int id) override;
    void OnNotification(int id, int code) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Variant 1 of the element, or null when there is none to draw.
    const HarunamiCommon::ElementVariant* Variant() const;

    HarunamiCommon::IDatabase& m_database;
    std::unique_ptr<HarunamiCommon::Character> m_character;
    std::unique_ptr<HarunamiCommon::Element> m_element;
    DisplayCanvas* m_canvas = nullptr;
};

} // namespace Harunami
