// SPDX-License-Identifier: MIT
#include "tools/SvgPathParser.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace HarunamiBuilder {

using HarunamiCommon::PointF;
using HarunamiCommon::SegmentKind;
using HarunamiCommon::Stroke;
using HarunamiCommon::StrokeSegment;

namespace {

// Coordinates are tracked in double so that long relative paths do not gather rounding,
// and only rounded to float when a point is stored.
struct Point
{
    double x = 0.0;
    double y = 0.0;
};

Point operator+(Point a, Point b)
{
    return {a.x + b.x, a.y + b.y};
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A reader is used once: Read() walks the text by m_pos, Execute() takes the operands of one
// command through Pair() and Number(), and Add() appends the resulting segment. It keeps only a
// view, so the text must outlive it.
class PathReader
{
public:
    explicit PathReader(std::string_view data) : m_data(data) {}

    Stroke Read()
    {
        SkipSpace();
        if (AtEnd()) {
            Fail("the path data is empty");
        }
        // Zero means no command has been seen yet. A letter stays in force until the next one, so
        // "M0 0 L10 10 20 0" gives a start and two lines.
        char command = 0;
        while (!AtEnd()) {
            const char c = m_data[m_pos];
            if (StartsNumber(c)) {
                if (command == 0) {
                    Fail("the path data must start with a moveto (M or m)");
                }
                // Closepath consumes no text, so repeating it for a number would leave m_pos in
                // place and add closing lines until the segment limit stopped the loop.
                if (command == 'Z' || command == 'z') {
                    Fail("closepath takes no numbers");
                }
            } else {
                command = c;
                m_commandPos = m_pos;
                ++m_pos;
                SkipSpace();
            }
            // Only the first command can fail here, because a moveto either sets m_started or
            // throws. An unknown letter in first place gets this message too.
            if (!m_started && command != 'M' && command != 'm') {
                m_pos = m_commandPos;
                Fail("the path data must start with a moveto (M or m)");
            }
            Execute(command);
            // A moveto's further coordinate pairs are implicit linetos.
            if (command == 'M') {
                command = 'L';
            } else if (command == 'm') {
                command = 'l';
            }
            SkipSeparator();
        }
        // m_stroke is a member, so a plain return would copy it.
        return std::move(m_stroke);
    }

private:
    void Execute(char command)
    {
        const bool relative = command >= 'a' && command <= 'z';
        // Absolute commands add to (0, 0), so one expression serves both forms. All points of a
        // relative curve count from where the curve began: from (10, 10), "c1 2 3 4 5 6" ends at
        // (15, 16).
        const Point origin = relative ? m_current : Point{};
        switch (command) {
        case 'M':
        case 'm': {
            const Point target = origin + Pair();
            if (!m_started) {
                m_stroke.SetStart(Store(target));
                m_started = true;
            } else {
                Add({SegmentKind::Move, Store(target), {}, {}});
            }
            // Closepath returns to m_subpathStart, so each moveto has to renew it along with the
            // current point.
            m_current = m_subpathStart = target;
            m_lastCubic = false;
            return;
        }
        case 'L':
        case 'l':
            LineTo(origin + Pair());
            return;
        case 'H':
        case 'h':
            // The untouched coordinate comes from m_current, since origin is zero for the absolute
            // form.
            LineTo({origin.x + Number(), m_current.y});
            return;
        case 'V':
        case 'v':
            LineTo({m_current.x, origin.y + Number()});
            return;
        case 'C':
        case 'c': {
            // Each pair is read in its own statement because the order in which function arguments
            // are evaluated is not fixed.
            const Point first = origin + Pair();
            SkipSeparator();
            const Point second = origin + Pair();
            SkipSeparator();
            CurveTo(first, second, origin + Pair());
            return;
        }
        case 'S':
        case 's': {
            // The first control point mirrors the previous curve's second one; without one it is the current
            // point.
            const Point first =
                m_lastCubic ? Point{2.0 * m_current.x - m_lastControl.x, 2.0 * m_current.y - m_lastControl.y}
                            : m_current;
            const Point second = origin + Pair();
            SkipSeparator();
            CurveTo(first, second, origin + Pair());
            return;
        }
        case 'Z':
        case 'z':
            // The line is added even when the current point is already the subpath's start. A
            // relative command that follows counts from that start.
            LineTo(m_subpathStart);
            return;
        default:
            m_pos = m_commandPos;
            Fail(std::string("unsupported path command '") + command + "'");
        }
    }

    // The current point keeps the double value; only the stored segment is rounded.
    void LineTo(Point target)
    {
        Add({SegmentKind::Line, Store(target), {}, {}});
        m_current = target;
        m_lastCubic = false;
    }

    void CurveTo(Point first, Point second, Point end)
    {
        // A Bezier holds both control points and then its end, while Move and Line put their end
        // in the first point.
        Add({SegmentKind::Bezier, Store(first), Store(second), Store(end)});
        m_current = end;
        // Kept for a following S: with the current point at (10, 0) and this control at (8, 3),
        // the mirrored one is (12, -3).
        m_lastControl = second;
        m_lastCubic = true;
    }

    void Add(const StrokeSegment& segment)
    {
        // A stroke's segment count is one byte in the database.
        if (m_stroke.Segments().size() == 255) {
            Fail("the path has more than 255 segments");
        }
        m_stroke.AddSegment(segment);
    }

    PointF Store(Point p) const
    {
        const auto x = static_cast<float>(p.x);
        const auto y = static_cast<float>(p.y);
        // Each number fits a float by itself, but a sum may not: "m3e38 0 3e38 0" reaches 6e38.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            Fail("a coordinate is out of range");
        }
        return {x, y};
    }

    Point Pair()
    {
        const double x = Number();
        SkipSeparator();
        return {x, Number()};
    }

    // sign? (digits ('.' digits?)? | '.' digits) (('e' | 'E') sign? digits)?
    double Number()
    {
        if (AtEnd() || !StartsNumber(m_data[m_pos])) {
            Fail("a number is expected");
        }
        const std::size_t begin = m_pos;
        if (m_data[m_pos] == '+' || m_data[m_pos] == '-') {
            ++m_pos;
        }
        // A number ends at the first character that cannot continue it, so "1.5.5" reads as 1.5
        // and .5, and "10-5" as 10 and -5.
        const std::size_t intDigits = Digits();
        std::size_t fracDigits = 0;
        if (!AtEnd() && m_data[m_pos] == '.') {
            ++m_pos;
            fracDigits = Digits();
        }
        // Catches a sign or point without digits, such as "-" or "+.".
        if (intDigits + fracDigits == 0) {
            m_pos = begin;
            Fail("a number is expected");
        }
        if (!AtEnd() && (m_data[m_pos] == 'e' || m_data[m_pos] == 'E')) {
            // An exponent only counts when digits follow; otherwise the letter is left for the caller.
            std::size_t look = m_pos + 1;
            if (look < m_data.size() && (m_data[look] == '+' || m_data[look] == '-')) {
                ++look;
            }
            // m_pos moves only once a digit is certain. In "5e" the number is 5, and the 'e' is
            // then taken as a command.
            if (look < m_data.size() && IsDigit(m_data[look])) {
                m_pos = look;
                Digits();
            }
        }
        std::size_t first = begin;
        // from_chars takes no leading plus.
        if (m_data[first] == '+') {
            ++first;
        }
        double value = 0.0;
        const char* end = m_data.data() + m_pos;
        const auto result = std::from_chars(m_data.data() + first, end, value);
        // 1e39 fits a double but exceeds the float maximum of about 3.4e38. A value too small for
        // a double, such as 1e-400, also ends here through the error code.
        if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value) ||
            std::fabs(value) > std::numeric_limits<float>::max()) {
            // The token is copied before m_pos goes back, as its length depends on m_pos.
            const std::string token(m_data.substr(begin, m_pos - begin));
            m_pos = begin;
            Fail("the number '" + token + "' is out of range");
        }
        return value;
    }

    // Returns how many digits were passed; none is no error here, so Number() can accept "5." and
    // ".5".
    std::size_t Digits()
    {
        const std::size_t begin = m_pos;
        while (!AtEnd() && IsDigit(m_data[m_pos])) {
            ++m_pos;
        }
        return m_pos - begin;
    }

    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(m_data[m_pos])) {
            ++m_pos;
        }
    }

    // Space, or one comma with space around it; a comma must be followed by a number.
    void SkipSeparator()
    {
        SkipSpace();
        if (!AtEnd() && m_data[m_pos] == ',') {
            ++m_pos;
            SkipSpace();
            // Rejects "1,,2" as well as a comma before a command letter or at the end.
            if (AtEnd() || !StartsNumber(m_data[m_pos])) {
                Fail("a number is expected after ','");
            }
        }
    }

    // Read() uses this to tell a repeated command from a new one.
    static bool StartsNumber(char c) { return IsDigit(c) || c == '.' || c == '+' || c == '-'; }

    bool AtEnd() const { return m_pos >= m_data.size(); }

    // Reports m_pos, so callers first move it back when the fault lies earlier.
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw SvgPathError(what + " at offset " + std::to_string(m_pos));
    }

    std::string_view m_data;
    std::size_t m_pos = 0;
    // Offset of the latest command letter, restored to m_pos when the command itself is refused.
    std::size_t m_commandPos = 0;
    Stroke m_stroke;
    bool m_started = false;
    Point m_current;
    Point m_subpathStart;
    // Meaningful only while m_lastCubic is true.
    Point m_lastControl;
    // Set by CurveTo() and cleared by every moveto and line, closepath included.
    bool m_lastCubic = false;
};

} // namespace

Stroke ParseSvgPath(std::string_view data)
{
    return PathReader(data).Read();
}

} // namespace HarunamiBuilder
