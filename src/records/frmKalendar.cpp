#include "records/frmKalendar.h"

#include "program/Program.h"
#include "records/ChartArea.h"

frmKalendar::frmKalendar(Program& program)
    : Form(program.runtime(), QStringLiteral("frmKalendar")), program_(program) {}

void frmKalendar::build(forms::Window& w) {
    w.setCaption(QStringLiteral("Календарик"));
    w.setClientSize(5130, 3165);
    w.setBorder(forms::Border::FixedSingle);
    w.setStartPosition(forms::StartPosition::CenterOwner);

    const forms::Place close{1200, 2760, 2535, 375};
    if (program_.current()) {
        Chart1 = w.add<ChartArea>(QStringLiteral("Chart1"), 165, 90, 2895, 2235);
        Комманда1 = w.addButton(QStringLiteral("Комманда1"), QStringLiteral("Закрыть"), close,
                                [this] { Комманда1_Click(); });
        return;
    }
    Calendar1 =
        w.add<forms::Widget<QCalendarWidget>>(QStringLiteral("Calendar1"), 0, 0, 5055, 2775);
    // Like the desktop's control: the user's language, no week numbers, open on today.
    Calendar1->setLocale(program_.regional().locale());
    Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar1->setSelectedDate(program_.now().date());
    Комманда1 = w.addButton(QStringLiteral("Комманда1"), QStringLiteral("Закрыть"), close);
}

void frmKalendar::Form_Load() {
    if (!program_.current()) {
        return;
    }
    // Today in the "General Date" form, meant for a control that the window does not have:
    // nothing takes it, and the window opens all the same.
    [[maybe_unused]] const QString today = program_.regional().dateTimeText(program_.now());
}

void frmKalendar::Комманда1_Click() {
    hide();
}
