#pragma once
#include "platform/forms/Forms.h"

class Program;

// The banner "ПОДОЖДИТЕ" that stands while a student's sick days are read; it has no code.
class frmWAIT2 : public forms::Form {
public:
    explicit frmWAIT2(Program& program);

    forms::Label* Label1 = nullptr;

protected:
    void build(forms::Window& w) override;
};
