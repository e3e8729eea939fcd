#pragma once
// The grid that the student view and the subject view share: six lists side by side, a name
// (the subject's or the student's), then the lessons held, the absences, their percentage, the
// grades and the average, at the same lefts and widths in both, framed by the same rules. Each
// view keeps its own tops and heights. A row is one student in one subject.
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/forms/Forms.h"

namespace views {

class SubjectTally;

// A column's left and width, in twips.
struct ColumnPlace {
    int left;
    int width;
};

inline constexpr ColumnPlace kNameColumn{120, 3495};
inline constexpr ColumnPlace kLessonsColumn{3840, 855};
inline constexpr ColumnPlace kAbsencesColumn{4920, 615};
inline constexpr ColumnPlace kPercentColumn{5760, 975};
inline constexpr ColumnPlace kGradesColumn{6960, 6855};
inline constexpr ColumnPlace kAverageColumn{14040, 855};

// A straight rule from (x1, y1) to (x2, y2), in twips.
struct Rule {
    int x1, y1, x2, y2;
};

inline constexpr std::size_t kGridRuleCount = 10;

// The rules that frame the columns from top to bottom: across the top, under the header row
// and along the bottom, then down each column's left edge and the grid's right edge.
constexpr std::array<Rule, kGridRuleCount> gridRules(int top, int bottom) {
    constexpr int kHeaderHeight = 480;
    constexpr int kRight = 15000;
    // Each column starts this far right of its rule.
    constexpr int kInset = 120;
    constexpr int edges[] = {
        kNameColumn.left - kInset,
        kLessonsColumn.left - kInset,
        kAbsencesColumn.left - kInset,
        kPercentColumn.left - kInset,
        kGradesColumn.left - kInset,
        kAverageColumn.left - kInset,
        kRight,
    };
    std::array<Rule, kGridRuleCount> rules{};
    rules[0] = {0, top, kRight, top};
    rules[1] = {0, top + kHeaderHeight, kRight, top + kHeaderHeight};
    rules[2] = {0, bottom, kRight, bottom};
    for (std::size_t i = 0; i < std::size(edges); ++i) {
        rules[3 + i] = {edges[i], top, edges[i], bottom};
    }
    return rules;
}

// The grid's rules followed by a view's own.
template <std::size_t N>
constexpr std::array<Rule, kGridRuleCount + N> gridRules(int top, int bottom,
                                                         const std::array<Rule, N>& more) {
    const auto grid = gridRules(top, bottom);
    std::array<Rule, kGridRuleCount + N> rules{};
    std::copy(more.begin(), more.end(), std::copy(grid.begin(), grid.end(), rules.begin()));
    return rules;
}

// One line three pixels wide for each rule, named Line1, Line2, … in the order of the rules.
template <std::size_t N>
void addRules(forms::Window& w, const std::array<Rule, N>& rules,
              std::array<forms::Line*, N>& lines) {
    for (std::size_t i = 0; i < N; ++i) {
        const Rule& r = rules[i];
        lines[i] = w.addLine(QStringLiteral("Line%1").arg(i + 1), r.x1, r.y1, r.x2, r.y2);
        lines[i]->setBorderWidth(3);
    }
}

// The six lists of a view, whose row r belongs to one student in one subject.
struct GradeLists {
    forms::ListBox* name;
    forms::ListBox* lessons;
    forms::ListBox* absences;
    forms::ListBox* percent;
    forms::ListBox* grades;
    forms::ListBox* average;

    // One row in each list, each carrying number: the name, then the count of absences, the
    // grades text, the average, the absence percentage and the lessons held, in that order.
    void addRow(const QString& rowName, int number, const SubjectTally& tally, qint32 lessonCount,
                QStringView decimal) const;
};

}  // namespace views
