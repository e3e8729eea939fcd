/*
 * Lays out short texts as rows of square labels, each copied from a hidden template at index 0.
 * InitZRT sets the row width and restarts the index, each AddOC places one label from the position
 * of the one before it, and Redrw fits the height afterwards. Before a new run, Killall has to
 * delete the old copies while nextOC_ still counts them.
 */
#include "views/ctlZRT.h"

#include <QEvent>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/Failure.h"

namespace {

const forms::Font kOwnFont{QStringLiteral("Verdana"), 12, true};
const forms::Font kLabelFont{QStringLiteral("Times New Roman"), 15.75};

}  // namespace

ctlZRT::ctlZRT(forms::Runtime& rt, QWidget* parent) : Widget(rt, parent), Container(rt, this) {
    setPlace({0, 0, 4245, 825});
    setFont(kOwnFont);
    forms::Label* model =
        addLabel(QStringLiteral("lblOC"), QStringLiteral("5"), {-kCell, 0, kCell, kCell});
    model->setAlignment(forms::Alignment::Center);
    model->setTransparent(true);
    model->setFont(kLabelFont);
    model->setVisible(false);
    lblOC_.push_back(model);
}

void ctlZRT::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A holder hands its own font to every control it places; this control keeps its own.
    if (event->type() == QEvent::FontChange && font() != kOwnFont.toQFont()) {
        // Setting the font raises FontChange again; the comparison above ends that recursion once
        // the own font is in place.
        setFont(kOwnFont);
    }
}

forms::Label* ctlZRT::lblOC(qint32 i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= lblOC_.size()) {
        return nullptr;
    }
    return lblOC_[static_cast<std::size_t>(i)];
}

const forms::Label& ctlZRT::existing(qint32 i) const {
    const forms::Label* label = lblOC(i);
    if (label == nullptr) {
        throw platform::DataFailure(QStringLiteral("Нет метки lblOC(%1).").arg(i));
    }
    return *label;
}

void ctlZRT::AddOC(const QString& text) {
    if (nextOC_ < 1) {
        throw std::logic_error("ctlZRT: InitZRT must come before AddOC");
    }
    if (nextOC_ > kMaxIndex) {
        throw platform::DataFailure(
            QStringLiteral("Меток lblOC не может быть больше %1.").arg(kMaxIndex));
    }
    // InitZRT alone puts the index back to 1 while old copies still stand, and this test catches
    // that.
    if (lblOC(nextOC_) != nullptr) {
        throw std::logic_error("ctlZRT: the label to add exists already (Killall was not run)");
    }
    const forms::Label& model = existing(0);
    const forms::Place at = model.place();
    auto* label = add<forms::Label>(model.objectName(), at.left, at.top, at.width, at.height);
    label->setVisible(false);
    label->setAlignment(forms::Alignment::Center);
    label->setTransparent(true);
    label->QWidget::setFont(model.font());
    label->setCaption(text);

    const qint32 top = GetTop(nextOC_);
    if (top > 0) {
        label->moveTwips(0, top);
    } else {
        const forms::Label& previous = existing(nextOC_ - 1);
        label->moveTwips(previous.leftTwips() + kCell, previous.topTwips());
    }
    label->setVisible(true);
    lblOC_.push_back(label);
    ++nextOC_;
}

// With 3 labels per row the width is 1125: after a label at left 750, 750 + 375 reaches it and the
// next one wraps; after 375 it does not. A wrapped top is at least one cell down, so 0 is free to
// mean "same row".
qint32 ctlZRT::GetTop(qint32 i) const {
    const forms::Label& previous = existing(i - 1);
    // Places are single-precision; the row width is compared in double precision.
    const auto left = static_cast<float>(previous.leftTwips());
    const auto top = static_cast<float>(previous.topTwips());
    if (static_cast<double>(left) + kCell >= rowWidth_) {
        return static_cast<qint32>(std::lrint(top + kCell));
    }
    return 0;
}

void ctlZRT::Redrw() {
    // Without copies this measures the template at top 0, which leaves a height of one row.
    setHeightTwips(existing(nextOC_ - 1).topTwips() + kCell);
}

void ctlZRT::InitZRT(qint32 labelsPerRow) {
    // Multiplied in 64 bits, so the range test sees the true product and not an overflowed one.
    const qint64 width = static_cast<qint64>(labelsPerRow) * kCell;
    if (width < std::numeric_limits<qint32>::min() || width > std::numeric_limits<qint32>::max()) {
        throw platform::DataFailure(
            QStringLiteral("Слишком много меток в строке: %1.").arg(labelsPerRow));
    }
    nextOC_ = 1;
    rowWidth_ = static_cast<qint32>(width);
}

void ctlZRT::Killall() {
    // Must run before InitZRT: with nextOC_ already back at 1 it would return here and leave the
    // copies standing.
    if (nextOC_ <= 1) {
        return;
    }
    for (qint32 i = 1; i < nextOC_; ++i) {
        delete lblOC(i);
    }
    // Drops the pointers to the deleted labels and keeps the template for the next run.
    lblOC_.resize(1);
    nextOC_ = 1;
}
