#pragma once
// What window tests look at and set up: the rows of a list and the numbers they carry, the
// caption a control shows, a student's entries in the store, the user's mouse on a list, the
// rows of parallel lists and the rules of a grid, and what the screen shows of a window.
#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Twips.h"
#include "store/GradeStore.h"

namespace testsupport {

template <class List>
QStringList rows(const List* list) {
    QStringList out;
    for (int i = 0; i < list->listCount(); ++i) {
        out.append(list->list(i));
    }
    return out;
}

template <class List>
std::vector<int> numbers(const List* list) {
    std::vector<int> out;
    for (int i = 0; i < list->listCount(); ++i) {
        out.push_back(list->itemData(i));
    }
    return out;
}

// The text a label, a button or a frame shows.
inline QString captionOf(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        return button->text();
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(w)) {
        return frame->title();
    }
    return QString();
}

// One row of a window's control table: place and size in twips, the caption (nullptr: not
// checked), the font's size in points (0: not checked) and boldness, the control's own Visible
// and Enabled.
struct ControlRow {
    const char* name;
    forms::Place place;
    const char* caption = nullptr;
    double pointSize = 0;
    bool bold = false;
    bool visible = true;
    bool enabled = true;
};

// Finds each control of the table by its name on the window and checks it.
inline void checkControls(const QWidget* window, const std::vector<ControlRow>& table) {
    for (const ControlRow& row : table) {
        SCOPED_TRACE(row.name);
        const auto* control = window->findChild<QWidget*>(QString::fromUtf8(row.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), row.place.toPixels());
        if (row.caption != nullptr) {
            EXPECT_EQ(captionOf(control), QString::fromUtf8(row.caption));
        }
        if (row.pointSize > 0) {
            EXPECT_DOUBLE_EQ(control->font().pointSizeF(), row.pointSize);
            EXPECT_EQ(control->font().bold(), row.bold);
        }
        EXPECT_EQ(!control->isHidden(), row.visible);
        EXPECT_EQ(control->isEnabled(), row.enabled);
    }
}

// Entries 1, 2, … of one student in one subject; an empty text leaves its slot empty.
inline void setEntries(store::GradeStore& s, qint32 g, qint32 st, qint32 p,
                       std::initializer_list<const char*> entries) {
    qint32 k = 1;
    for (const char* entry : entries) {
        s.setOcenki(g, st, p, k++, QString::fromUtf8(entry));
    }
}

// A mouse event on a list's rows, as the desktop delivers it to the list's viewport.
inline std::unique_ptr<QMouseEvent> mouseEvent(QEvent::Type type, QPoint at,
                                               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    return std::make_unique<QMouseEvent>(type, QPointF(at), QPointF(at), Qt::LeftButton, held,
                                         modifiers);
}

inline QPoint rowCentre(const forms::ListBox& list, int row) {
    return list.visualItemRect(list.item(row)).center();
}

// A point of the list's empty area below its last row.
inline QPoint belowTheRows(const forms::ListBox& list) {
    const QRect last = list.listCount() > 0 ? list.visualItemRect(list.item(list.listCount() - 1))
                                            : QRect(0, 0, 10, 0);
    const QPoint at(last.center().x(), last.bottom() + 10);
    EXPECT_TRUE(list.viewport()->rect().contains(at)) << "the rows fill the list";
    return at;
}

// The user's click at a point of a list: press and release.
inline void userClickAt(forms::ListBox& list, QPoint at,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QApplication::sendEvent(list.viewport(), mouseEvent(type, at, modifiers).get());
    }
}

// The user's click on a row.
inline void userClick(forms::ListBox& list, int row) {
    userClickAt(list, rowCentre(list, row));
}

inline void userDoubleClick(forms::ListBox& list, int row) {
    const QPoint at = rowCentre(list, row);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                      QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QApplication::sendEvent(list.viewport(), mouseEvent(type, at).get());
    }
}

// One row of a grid of parallel lists: the text of each list in that row.
template <std::size_t N>
using GridRow = std::array<QString, N>;

// The rows of parallel lists, row by row; every list must hold as many rows as the first.
template <std::size_t N>
std::vector<GridRow<N>> gridRows(const std::array<const forms::ListBox*, N>& columns) {
    std::vector<GridRow<N>> out;
    for (int r = 0; r < columns[0]->listCount(); ++r) {
        GridRow<N> row;
        for (std::size_t c = 0; c < N; ++c) {
            EXPECT_EQ(columns[c]->listCount(), columns[0]->listCount()) << c;
            row[c] = columns[c]->list(r);
        }
        out.push_back(row);
    }
    return out;
}

// The selected row of each list (ListIndex and the row shown as current).
inline void expectSelected(const std::vector<forms::ListBox*>& lists, int row) {
    for (const forms::ListBox* list : lists) {
        EXPECT_EQ(list->listIndex(), row) << list->objectName().toStdString();
        EXPECT_EQ(list->currentRow(), row) << list->objectName().toStdString();
    }
}

// Parallel lists that keep to one row: after the user's click on each list and row in turn,
// every list shows that row.
struct RowClick {
    forms::ListBox* list;
    int row;
};
inline void checkRowsFollow(const std::vector<forms::ListBox*>& lists,
                            const std::vector<RowClick>& clicks) {
    for (const RowClick& click : clicks) {
        SCOPED_TRACE(testing::Message()
                     << click.list->objectName().toStdString() << " row " << click.row);
        userClick(*click.list, click.row);
        expectSelected(lists, click.row);
    }
}

// A grid row from UTF-8 texts.
template <class... Texts>
GridRow<sizeof...(Texts)> gridRow(const Texts*... texts) {
    return {QString::fromUtf8(texts)...};
}

// The rules Line1, Line2, … of a window, each from x1, y1 to x2, y2 in twips and 3 pixels
// wide: where each lies, and that each shows whole (black in its middle) over the controls
// that reach onto it.
inline void checkRules(QWidget* window, const std::vector<std::array<int, 4>>& rules) {
    EXPECT_EQ(window->findChildren<forms::Line*>().size(), rules.size());
    const QImage shot = window->grab().toImage();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const QString name = QStringLiteral("Line%1").arg(i + 1);
        SCOPED_TRACE(name.toStdString());
        const auto* line = window->findChild<forms::Line*>(name);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->borderWidth(), 3);
        // A 3-pixel pen covers one pixel either side of the points.
        const auto& r = rules[i];
        const QRect span(QPoint(forms::twipsToPixels(r[0]), forms::twipsToPixels(r[1])),
                         QPoint(forms::twipsToPixels(r[2]), forms::twipsToPixels(r[3])));
        EXPECT_EQ(line->geometry(), span.adjusted(-1, -1, 1, 1));
        const QPoint middle(forms::twipsToPixels((r[0] + r[2]) / 2),
                            forms::twipsToPixels((r[1] + r[3]) / 2));
        EXPECT_EQ(shot.pixelColor(middle), QColor(Qt::black)) << middle.x() << "," << middle.y();
    }
}

// What the screen holds of a window: the pixels it has painted and handed over, a null image
// before it has painted anything.
inline QImage onScreen(const QWidget& window) {
    return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
}

// Calls `noted` with true or false each time the program shows or hides the window of that
// name, while the watch lives.
class ShowHideWatch : public QObject {
public:
    ShowHideWatch(QString window, std::function<void(bool shown)> noted)
        : window_(std::move(window)), noted_(std::move(noted)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ShowHideWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    ShowHideWatch(const ShowHideWatch&) = delete;
    ShowHideWatch& operator=(const ShowHideWatch&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool showOrHide = event->type() == QEvent::Show || event->type() == QEvent::Hide;
        if (showOrHide && !event->spontaneous() && watched->isWidgetType() &&
            watched->objectName() == window_) {
            noted_(event->type() == QEvent::Show);
        }
        return false;
    }

private:
    QString window_;
    std::function<void(bool)> noted_;
};

}  // namespace testsupport
