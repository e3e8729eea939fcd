#pragma once
// List boxes and drop-down lists. Rows stand in the order they are added, each carrying a
// number (the table number of the entry it shows). Click follows the desktop's rules: setting
// the selected row from code raises it as the user's choice does, setting the row already
// selected raises nothing, and clearing or adding rows raises nothing. A list box raises it
// for every mouse click on a row, the selected one included, and for a key that moves the
// selection; a click below the rows keeps the row. Rows are cut at the list's edge.
#include <QComboBox>
#include <QListWidget>

#include "platform/forms/Control.h"

namespace forms {

template <class QtList>
class ListControl : public Widget<QtList> {
public:
    ListControl(Runtime& rt, QWidget* parent) : Widget<QtList>(rt, parent) {}

    void addItem(const QString& text, int number = 0);
    int listCount() const;
    QString list(int row) const;
    // The number that the row carries.
    int itemData(int row) const;
    // The number that the selected row carries; none selected is a failure, as for any row
    // that does not exist.
    int selectedNumber() const { return itemData(listIndex_); }
    // The selected row, -1 when none is.
    int listIndex() const { return listIndex_; }
    // Selects a row (-1: none); a change of row raises Click, inside the calling handler.
    void setListIndex(int row);
    void clear();
    void onClick(Handler handler) { click_ = std::move(handler); }

protected:
    // The user chose a row; Click when it is another row than the selected one.
    void chosen(int row);
    // The user clicked the row that is selected already.
    void chosenAgain();
    // The user left every row (typed over the text of a drop-down combo, say).
    void unchosen() { listIndex_ = -1; }

private:
    void checkRow(int row, bool noneAllowed) const;

    Handler click_;
    int listIndex_ = -1;
};

class ListBox : public ListControl<QListWidget> {
    Q_OBJECT
public:
    ListBox(Runtime& rt, QWidget* parent);

    // Raised after the Click of the double click's first press.
    void onDblClick(Handler handler) { dblClick_ = std::move(handler); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    Handler dblClick_;
};

class ComboBox : public ListControl<QComboBox> {
    Q_OBJECT
public:
    enum class Style {
        DropDownCombo,  // an editable text above the list
        DropDownList,   // choose only
    };

    ComboBox(Runtime& rt, QWidget* parent);

    void setComboStyle(Style style);
    Style comboStyle() const { return isEditable() ? Style::DropDownCombo : Style::DropDownList; }
    // The text shown: the chosen row's text, or for the editable style whatever stands there
    // (the design text until a row is chosen).
    QString text() const { return currentText(); }
    // For the editable style only: a drop-down list shows nothing but its rows.
    void setText(const QString& text);
};

}  // namespace forms
