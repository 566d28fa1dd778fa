// The "Nuevo" dialog ("pannue-%d"): the date, code and summary of one or several new
// concepts of a type and class, optionally copies of a model hung from the current parent.
// The request and the creation are Celige and crea_nuevos (app/works/nuevos.h). Window
// framework (Qt Widgets).
#pragma once
#include <cstdint>

#include "app/works/nuevos.h"
#include "framework/ui/ven.h"

class venDOC;

class venNUE : public Cventana
{
public:
    /// For the request `e` (borrowed, outlives the dialog) of document window `doc`.
    venNUE(venDOC& doc, Celige& e);

    /// Makes the dialog with the request's proposals; `varios` offers the number button.
    /// 0, or 1 after recording the error.
    int crea(bool varios);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// The dialog's commands; 0 when handled.
    int comando(std::int32_t id);
    /// Takes the fields into the request and creates the concepts. 0 or the error.
    int acepta();

private:
    venDOC& m_doc;
    Celige& m_e;
};

/// One new concept through the dialog (automatic requests without it). The id created, 0
/// when none.
std::int32_t nuevo_concepto(venDOC& doc, Celige& e);
/// Several new concepts. 0, 1 when none was created, or the dialog's result.
int nuevos_conceptos(venDOC& doc, Celige& e);
