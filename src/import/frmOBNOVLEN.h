#pragma once
#include "platform/forms/Forms.h"

class Program;

// The banner that stands while the grade workbooks are imported; it has no code of its own.
class frmOBNOVLEN : public forms::Form {
public:
    explicit frmOBNOVLEN(Program& program);

    forms::Label* Метка1 = nullptr;

protected:
    void build(forms::Window& w) override;
};
