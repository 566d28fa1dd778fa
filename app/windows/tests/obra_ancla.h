// Fixtures of the window tests: a project imported from the shared anchor and a main frame
// whose document windows go with it.
#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/exchange/importa.h"
#include "app/exchange/tests/anclas.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/windows/venDOC.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/regini.h"
#include "framework/ui/tests/apoyo.h"

// A project imported from a shared anchor file, closed, ready to open in a window.
class Cobra_ancla
{
public:
    explicit Cobra_ancla(const char* nombre = "obra.qub", const char* ancla = "fparra00__pres.bc3")
        : m_obra(m_carpeta, nombre)
    {
        const std::string bc3 = carpeta_anclas() + "/" + ancla;
        if (carpeta_anclas().empty() || !std::filesystem::exists(bc3) || !m_obra.creada())
            return;
        Clistex f;
        (void)f.agrega(bc3.c_str());
        m_lista = importa_bc3(m_obra.doc(), f, nullptr, false, false, nullptr, nullptr, nullptr,
                              false, 0) == 0;
        (void)m_obra.doc().cierra();
    }
    bool lista() const { return m_lista; }
    const std::string& ruta() const { return m_obra.ruta(); }
    Cpresupuesto& doc() { return m_obra.doc(); }

private:
    prueba_bc3::Ccarpeta m_carpeta;
    prueba_proyecto::Cobra_prueba m_obra;
    bool m_lista = false;
};

// A main frame whose windows go with it.
struct Cmarco_ventanas {
    Cmarco_ventanas()
    {
        // A new window reopens the database its number showed last: none here.
        (void)inigraba("actual", "archivo0", "");
        (void)inigraba("actual", "archivo1", "");
    }
    venPRI marco;
    ~Cmarco_ventanas()
    {
        marco.cierra_panel(1);
        marco.cierra_panel(0);
        pon_modo_visor(false);
    }
};

#define REQUIERE_ANCLA(obra)                                                                       \
    if (!(obra).lista())                                                                           \
    GTEST_SKIP() << "sin el archivo fparra00__pres.bc3 de las anclas: " << ultimo_error

/// Opens the project `ruta` in document window 0 of `m` into `v`, placed at `posicion` ("" for
/// the saved place); a window of another class fails.
template <class V>
void abre_documento(Cmarco_ventanas& m, const std::string& ruta, V*& v, const char* posicion = "")
{
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, ruta.c_str(), "", posicion), 0) << ultimo_error;
    v = dynamic_cast<V*>(ventana_documento(&m.marco, 0));
    ASSERT_NE(v, nullptr);
}

/// Puts the project of a document window in edit mode and tells the window.
inline void edita_documento(venDOC& v)
{
    ASSERT_EQ(v.documento().cambia_modo(1, 0), 0) << ultimo_error;
    v.actualiza(4);
}

// A test on the anchor project opened in document window 0 of a main frame, seen as a `V`.
// A derived SetUp calls this one first and goes on only while `abierta()`.
template <class V = venDOC> class Cventana_ancla : public ::testing::Test
{
protected:
    void SetUp() override { abre(""); }
    void TearDown() override { persona().vacia_respuestas(); }
    /// Skips without the anchor; else opens it in `v`, placed at `posicion` ("" for the saved
    /// place).
    void abre(const char* posicion)
    {
        REQUIERE_ANCLA(obra);
        abre_documento(m, obra.ruta(), v, posicion);
    }
    /// Opens the anchor at `posicion`, waits until the window shows and puts the project in
    /// edit mode.
    void abre_en_edicion(const char* posicion)
    {
        abre(posicion);
        if (!abierta())
            return;
        ASSERT_TRUE(espera_mostrada(v->m_hwnd));
        edicion(true);
    }
    /// False when the base's SetUp skipped or failed.
    static bool abierta() { return !IsSkipped() && !HasFatalFailure(); }
    /// Puts the project in edit mode or out of it, and tells the window.
    void edicion(bool si)
    {
        Cpresupuesto& doc = v->documento();
        ASSERT_EQ(doc.cambia_modo(si ? 1 : 0, doc.modo_exclusivo), 0) << ultimo_error;
        ASSERT_EQ(doc.modo_edicion != 0, si);
        v->actualiza(4);
    }

    Cobra_ancla obra;
    Cmarco_ventanas m;
    V* v = nullptr;
};
