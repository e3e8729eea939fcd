#pragma once
#include <QString>
#include <QtGlobal>

#include <vector>

#include "platform/forms/Forms.h"

// The grade label row: short texts as square labels of 375 twips that fill a row from the
// left and flow on to the next row. Each label is a copy of the hidden template lblOC(0),
// which sits one cell left of the origin so that the first copy lands at 0, 0.
class ctlZRT : public forms::Widget<QWidget>, public forms::Container {
    Q_OBJECT
public:
    static constexpr int kCell = 375;
    // Label indexes are 16-bit.
    static constexpr qint32 kMaxIndex = 32767;

    ctlZRT(forms::Runtime& rt, QWidget* parent);

    void AddOC(const QString& text);
    // The top at which label i starts a new row, or 0 when it goes on with the row of i - 1.
    qint32 GetTop(qint32 i) const;
    // Fits the height to the rows.
    void Redrw();
    void InitZRT(qint32 labelsPerRow);
    void Killall();

    qint32 NextOC() const { return nextOC_; }
    qint32 RowWidth() const { return rowWidth_; }
    // Label i (0: the template), nullptr when it does not exist.
    forms::Label* lblOC(qint32 i) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The label, which must exist.
    const forms::Label& existing(qint32 i) const;

    qint32 nextOC_ = 0;
    qint32 rowWidth_ = 0;
    std::vector<forms::Label*> lblOC_;
};
