#pragma once
#include "platform/forms/Forms.h"

class Program;

// The splash window: the program's picture on black until its timer closes it.
class frmSPLAH : public forms::Form {
public:
    explicit frmSPLAH(Program& program);

    forms::PictureBox* Рисунок1 = nullptr;  // earlier edition only
    forms::Timer* Часы1 = nullptr;

protected:
    void build(forms::Window& w) override;

private:
    void Часы1_Timer();

    Program& program_;
};
