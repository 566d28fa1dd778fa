// The script engine of parametric families: the family program runs with the library
// scripts in a restricted script host that offers only the formula and parametric helpers
// (no files, no programs, no windows). Texts are 1252. No Qt.
#pragma once
#include <memory>
#include <string>

#include "app/parametric/Cparametrico.h"

class Cscript_parametrico;
class gespar;

class Cparjs : public Cmotor_par
{
public:
    /// `familia` and `gestor` are borrowed and outlive the engine.
    Cparjs(Cparametrico& familia, gespar& gestor);
    ~Cparjs() override;

    /// Runs the library scripts and the program, then BdcDefine(). 0 or the error.
    [[nodiscard]] int define(const std::string& programa) override;
    /// BdcGlobal, BdcCalcula or BdcValida, then (mode 0) the result functions. 0; 1 when
    /// the script answers a failure text; -1 for a script error.
    [[nodiscard]] int calcula(int modo) override;
    std::string variable(const char* nombre) override;

protected:
    /// The library script in place of the project's (a catalogue's own), when not null.
    const std::string* m_libreria = nullptr;

private:
    /// The expression's value as text; 0 or -1 after recording.
    int evalua(const std::string& expresion, std::string& valor);

    Cparametrico& m_familia;
    gespar& m_gestor;
    std::unique_ptr<Cscript_parametrico> m_host;
};

/// The catalogue engine: a family of the manager's parametric catalogue, whose script and
/// combination list come from the catalogue and run with the catalogue's library script in
/// the same restricted host.
class Cparcat : public Cparjs
{
public:
    Cparcat(Cparametrico& familia, gespar& gestor);
    /// The program ("DLL") is not used: the family is looked up by its code. 0 or the error.
    [[nodiscard]] int define(const std::string& programa) override;

private:
    Cparametrico& m_fam;
    gespar& m_ges;
};

/// A script text literal (double quotes; backslash, quote and line ends escaped).
std::string literal_script(const std::string& texto);
