// SPDX-License-Identifier: MIT
#pragma once

// The learner in front of a main frame built on a TestWorld: opening the frame and closing it as the program
// does, and the clicks, ticks and strokes of each view.

#include "app/MainFrame.h"
#include "common/CategoryProgress.h"
#include "common/Geometry.h"

#include <QAbstractButton>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace FrameTest {

using Ids = std::vector<std::uint16_t>;

// The main frame at its first size, without a splash window; null when its creation failed.
std::unique_ptr<Harunami::MainFrame> CreateFrame();

// Closes the window the way the program does, inside the event loop, which its close ends; returns the loop's
// exit code. A quit handled outside a running loop would end every later dialog at once.
int CloseInLoop(Harunami::MainFrame& frame, const std::function<void()>& close = {});

// <Progress> of the Numbers category with these lists, for config.xml.
std::string NumbersProgress(const Ids& learned, const Ids& untested);

// The lists of a category's progress.
Ids Learned(const HarunamiCommon::CategoryProgress& progress);
Ids Untested(const HarunamiCommon::CategoryProgress& progress);

// Clicks, ticks and writes in whatever view the frame shows; each step lets the pending work run.
class Learner
{
public:
    explicit Learner(Harunami::MainFrame& frame) : m_frame(frame) {}

    static void Click(QWidget& control);
    // Clicks button, which must be enabled and shown.
    static void Press(QAbstractButton& button);

    // Opens the category named name from the categories view.
    void OpenCategory(const QString& name) const;

    // Variant 1 of a character.
    static HarunamiCommon::ElementVariant VariantOf(std::uint16_t id);

    // Confirms the three facts, traces every stroke and, when next, presses Next.
    void TraceLessonCharacter(std::uint16_t id, bool next = true) const;

    // Answers the question the test view shows and presses Next.
    void AnswerTestQuestion(bool right) const;

    // Answers questions until the test ends: right, except for the characters in wrong.
    void FinishTest(const Ids& wrong = {}, int maximumQuestions = 100) const;

private:
    Harunami::MainFrame& m_frame;
};

} // namespace FrameTest
