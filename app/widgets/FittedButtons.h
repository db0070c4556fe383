// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>
#include <QRadioButton>

namespace Harunami {

// A check box for a fact the learner confirms: only the program sets its mark (a click emits clicked() and
// leaves the mark alone), and its text takes up to maxLines lines at the top, ending with an ellipsis where
// it still does not fit, the whole text then being its tooltip. The whole control takes clicks.
class ConfirmationCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    ConfirmationCheckBox(const QString& text, int maxLines, QWidget* parent = nullptr);

    // The whole text, as it is to be read: plain, no mnemonic.
    void SetText(const QString& text);
    const QString& Text() const { return m_text; }

    // Lines the text has room for.
    int MaxLines() const { return m_maxLines; }
    // Whether the text is cut at the current size.
    bool IsCut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    int m_maxLines;
};

// A radio button for one reading among the candidates: a single line of text that ends with an ellipsis
// where it does not fit, the whole text then being its tooltip, so it never runs past its group. Once
// picked it may be marked right (green, with a tick) or wrong (red, with a cross).
class CandidateButton : public QRadioButton
{
    Q_OBJECT

public:
    // What a pick of this candidate turned out to be.
    enum class Mark
    {
        None,
        Right,
        Wrong,
    };

    explicit CandidateButton(const QString& text, QWidget* parent = nullptr);

    // Marks the candidate and repaints it; the mark shows whether the button is enabled or not.
    void SetMark(Mark mark);
    Mark GetMark() const { return m_mark; }

    // The whole text, as it is to be read: plain, no mnemonic.
    void SetText(const QString& text);
    const QString& Text() const { return m_text; }

    // Whether the text is cut at the current size.
    bool IsCut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    Mark m_mark = Mark::None;
};

} // namespace Harunami
