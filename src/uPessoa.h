#pragma once

#include "runtime/DateUtils.h"

#include <QString>

// One person, carried between the entry fields and a row of the register for the
// length of one command. The accessors hold whatever they are given, unchecked.
class TPessoa
{
public:
    const QString &Nome() const { return FNome; }
    void setNome(const QString &Value) { FNome = Value; }

    const QString &CPF() const { return FCpf; }
    void setCPF(const QString &Value) { FCpf = Value; }

    TDateTime DtNasc() const { return FDtNasc; }
    void setDtNasc(TDateTime Value) { FDtNasc = Value; }

protected:
    QString FNome;
    QString FCpf;
    TDateTime FDtNasc = 0;
};
