#include "platform/forms/Lists.h"

#include <QLineEdit>
#include <QMouseEvent>

#include "platform/Failure.h"

namespace forms {

namespace {

// What the two Qt classes do differently; every call runs with the control's signals blocked.
QString rowText(const QListWidget& list, int row) {
    return list.item(row)->text();
}
QString rowText(const QComboBox& combo, int row) {
    return combo.itemText(row);
}

int rowNumber(const QListWidget& list, int row) {
    return list.item(row)->data(Qt::UserRole).toInt();
}
int rowNumber(const QComboBox& combo, int row) {
    return combo.itemData(row).toInt();
}

void appendRow(QListWidget& list, const QString& text, int number) {
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, number);
    list.addItem(item);
}

void appendRow(QComboBox& combo, const QString& text, int number) {
    // Qt selects the first row added to an empty combo; the desktop selects nothing.
    const int index = combo.currentIndex();
    const QString shown = combo.currentText();
    combo.addItem(text, number);
    if (combo.currentIndex() != index) {
        combo.setCurrentIndex(index);
        if (combo.isEditable()) {
            combo.setEditText(shown);
        }
    }
}

void showRow(QListWidget& list, int row) {
    if (row < 0) {
        list.clearSelection();
    }
    list.setCurrentRow(row);
}

void showRow(QComboBox& combo, int row) {
    combo.setCurrentIndex(row);
    if (combo.isEditable()) {
        combo.setEditText(row >= 0 ? combo.itemText(row) : QString());
    }
}

void clearRows(QListWidget& list) {
    list.clear();
}

void clearRows(QComboBox& combo) {
    combo.clear();
    if (combo.isEditable()) {
        combo.setEditText(QString());
    }
}

}  // namespace

template <class QtList>
void ListControl<QtList>::addItem(const QString& text, int number) {
    const QSignalBlocker quiet(this);
    appendRow(*this, text, number);
}

template <class QtList>
int ListControl<QtList>::listCount() const {
    return this->count();
}

template <class QtList>
QString ListControl<QtList>::list(int row) const {
    checkRow(row, false);
    return rowText(*this, row);
}

template <class QtList>
int ListControl<QtList>::itemData(int row) const {
    checkRow(row, false);
    return rowNumber(*this, row);
}

template <class QtList>
void ListControl<QtList>::setListIndex(int row) {
    checkRow(row, true);
    if (row == listIndex_) {
        return;
    }
    {
        const QSignalBlocker quiet(this);
        showRow(*this, row);
    }
    listIndex_ = row;
    if (row >= 0) {
        this->raiseFromCode(click_);
    }
}

template <class QtList>
void ListControl<QtList>::clear() {
    {
        const QSignalBlocker quiet(this);
        clearRows(*this);
    }
    listIndex_ = -1;
}

template <class QtList>
void ListControl<QtList>::chosen(int row) {
    if (row < 0 || row == listIndex_) {
        return;
    }
    listIndex_ = row;
    this->raiseFromQt(click_);
}

template <class QtList>
void ListControl<QtList>::chosenAgain() {
    if (listIndex_ >= 0) {
        this->raiseFromQt(click_);
    }
}

template <class QtList>
void ListControl<QtList>::checkRow(int row, bool noneAllowed) const {
    if (row < (noneAllowed ? -1 : 0) || row >= listCount()) {
        throw platform::DataFailure(
            QStringLiteral("В списке %1 нет строки %2.").arg(this->objectName()).arg(row));
    }
}

template class ListControl<QListWidget>;
template class ListControl<QComboBox>;

ListBox::ListBox(Runtime& rt, QWidget* parent) : ListControl(rt, parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    // The selection, not Qt's current row: a list that gets the focus by the keyboard marks a
    // current row without choosing it.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const auto selected = selectedItems();
        if (selected.isEmpty()) {
            unchosen();
        } else {
            chosen(row(selected.first()));
        }
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { raiseFromQt(dblClick_); });
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    const QModelIndex hit = indexAt(event->position().toPoint());
    // Qt changes nothing for a press on the selected row; the desktop raises Click for it.
    const bool again =
        hit.isValid() && hit.row() == listIndex() && event->button() == Qt::LeftButton;
    QListWidget::mousePressEvent(event);
    if (again) {
        chosenAgain();
    }
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    // Only another row replaces the selected one: neither a click below the rows nor Ctrl
    // with a click or the space bar leaves the list without a row.
    if (!index.isValid()) {
        return QItemSelectionModel::NoUpdate;
    }
    const auto command = QListWidget::selectionCommand(index, event);
    if (command.testFlag(QItemSelectionModel::Deselect)) {
        return QItemSelectionModel::NoUpdate;
    }
    return command;
}

ComboBox::ComboBox(Runtime& rt, QWidget* parent) : ListControl(rt, parent) {
    setComboStyle(Style::DropDownCombo);
    connect(this, &QComboBox::activated, this, [this](int row) { chosen(row); });
}

void ComboBox::setComboStyle(Style style) {
    const bool editable = style == Style::DropDownCombo;
    if (editable == isEditable()) {
        return;
    }
    const QSignalBlocker quiet(this);
    setEditable(editable);
    if (editable) {
        // The typed text stays the text: no row is added for it and nothing is completed.
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { unchosen(); });
    }
}

void ComboBox::setText(const QString& text) {
    if (!isEditable()) {
        throw platform::DataFailure(
            QStringLiteral("Текст списка %1 можно только выбрать из его строк.").arg(objectName()));
    }
    {
        const QSignalBlocker quiet(this);
        setEditText(text);
    }
    unchosen();
}

}  // namespace forms
