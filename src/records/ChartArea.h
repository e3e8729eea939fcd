#pragma once
#include <QWidget>

#include "platform/forms/Control.h"

// A spreadsheet chart as an embedded chart object shows one that holds no series: the white
// chart area with its frame, the grey plot area with its gridlines, the value axis with its
// scale and the category axis with its tick marks. Nothing reads or changes it.
class ChartArea : public forms::Widget<QWidget> {
    Q_OBJECT
public:
    ChartArea(forms::Runtime& rt, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
