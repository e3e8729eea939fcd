#pragma once
#include <QCalendarWidget>

#include "platform/forms/Forms.h"

class ChartArea;
class Program;

// The calendar window "Календарик". The current edition holds a chart object and a button that
// hides the window; the earlier edition holds the desktop's calendar control and a button that
// does nothing.
class frmKalendar : public forms::Form {
public:
    explicit frmKalendar(Program& program);

    ChartArea* Chart1 = nullptr;                          // current edition
    forms::Widget<QCalendarWidget>* Calendar1 = nullptr;  // earlier edition
    forms::CommandButton* Комманда1 = nullptr;

protected:
    void build(forms::Window& w) override;
    void Form_Load() override;

private:
    void Комманда1_Click();

    Program& program_;
};
