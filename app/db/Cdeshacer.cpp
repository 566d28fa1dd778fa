/*
 * The undo history. anota adds the old value of a field write to the undo list, which holds at
 * most DESHACER_MAXIMO entries, and empties the redo list. paso writes the newest entry of one
 * list back through Ctabla::modifica_campo, stores the value it replaced in that entry and moves
 * the entry to the other list, so the same entry works in the opposite direction. orden adds the
 * offer to turn undo on and the confirmation dialog. m_repitiendo is set during the write that
 * paso makes, so that write is not recorded again.
 */
#include "app/db/Cdeshacer.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/db/Cbasedatos.h"
#include "app/db/Ctabla.h"
#include "framework/core/entorno.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/rtf.h"

Cdeshacer::~Cdeshacer()
{
    // Unlinking clears the database's back-pointer, so the database is not left pointing at a
    // destroyed history.
    vincula(nullptr);
}

void Cdeshacer::vincula(Cbasedatos* bd)
{
    // The old database's pointer is cleared only while it still points here, so a history that has
    // taken over is left alone. vacia at the end drops records that belong to the previous
    // database.
    if (m_bd && m_bd->historia == this)
        m_bd->historia = nullptr;
    m_bd = bd;
    if (bd)
        bd->historia = this;
    vacia();
}

int Cdeshacer::activo()
{
    if (m_activo < 0)
        m_activo = std::atoi(lee_ajuste("deshace", "activado")) != 0 ? 1 : 0;
    return m_activo;
}

void Cdeshacer::pon_activo(int si)
{
    m_activo = si ? 1 : 0;
    (void)pon_ajuste("deshace", "activado", m_activo ? "1" : "0");
    vacia();
}

void Cdeshacer::refresca()
{
    if (vista)
        vista->refresca();
}

void Cdeshacer::anota(const Ccampo& campo, int32_t ide, const Cdato& anterior)
{
    // m_repitiendo is set by paso around its own write, so undoing or redoing a change does not
    // record itself as a new change.
    if (!campo.tabla || m_repitiendo)
        return;
    auto c = std::make_unique<Ccambio>();
    c->campo = &campo;
    c->ide = ide;
    if (c->valor.copia(anterior) != 0)
        return; // without memory the write stands unrecorded
    m_deshacer.push_back(std::move(c));
    // The oldest entries are dropped from the front. With a maximum of 100, the 101st record
    // removes the first.
    while (m_deshacer.size() > static_cast<size_t>(DESHACER_MAXIMO))
        m_deshacer.erase(m_deshacer.begin());
    // A new change makes the redo list invalid.
    m_rehacer.clear();
    refresca();
}

void Cdeshacer::olvida(const Ctabla& tabla, int32_t ide)
{
    std::erase_if(m_deshacer, [&](const std::unique_ptr<Ccambio>& c) {
        return c->ide == ide && c->campo->tabla == &tabla;
    });
}

void Cdeshacer::vacia()
{
    m_deshacer.clear();
    m_rehacer.clear();
    refresca();
}

std::string Cdeshacer::texto_clave(const Ccampo& campo, int32_t ide)
{
    Ctabla* t = campo.tabla;
    // A code is shown only for tables whose first key column is of kind TC_TEXTO_N and whose code
    // for the ide is not empty; otherwise the number is shown, so ide 42 gives "42".
    if (t && t->clave1() && *t->clave1() && t->busca_campo(t->clave1()) &&
        t->busca_campo(t->clave1())->clase == TC_TEXTO_N) {
        const char* cod = t->texto_clave1(ide);
        if (cod && *cod)
            return cod;
    }
    return std::to_string(ide);
}

std::string Cdeshacer::texto_valor(const Ccampo& campo, const Cdato& valor)
{
    if (campo.clase == TC_BINARIO)
        return LEN("Binario");
    const char* f = valor.texto_formato(true, false, false);
    std::string t = f ? f : "";
    // A value that starts with "{\rtf" is turned into plain text. The +1 also writes the
    // terminating zero, so texto_rtf reads a terminated text.
    if (t.rfind("{\\rtf", 0) == 0) {
        Clis l(1);
        (void)l.escribe(t.c_str(), static_cast<int>(t.size()) + 1, -1);
        const char* p = texto_rtf(l);
        t = p ? p : "";
    }
    if (const size_t r = t.find('\r'); r != std::string::npos)
        t.resize(r);
    // For example, 70 characters become 60 plus "..." (63 characters), while 66 characters stay
    // whole.
    if (t.size() > 66)
        t = t.substr(0, 60) + "...";
    return t;
}

void Cdeshacer::describe(const Ccambio& c, Clistex& lineas)
{
    lineas.agrega(texto_clave(*c.campo, c.ide).c_str());
    lineas.agrega("");
    lineas.agrega(texto_valor(*c.campo, c.valor).c_str());
}

int Cdeshacer::paso(std::vector<std::unique_ptr<Ccambio>>& desde,
                    std::vector<std::unique_ptr<Ccambio>>& hacia, Clistex* descripcion)
{
    if (desde.empty())
        return 0;
    Ccambio& c = *desde.back();
    if (descripcion) {
        describe(c, *descripcion);
        return 0;
    }
    Ctabla& t = *c.campo->tabla;
    Cdato actual;
    // The current value is read first. After the write succeeds it takes the place of the stored
    // value, so the moved entry restores it in the opposite direction. If either the read or the
    // write fails, both lists stay as they were.
    if (const int e = t.valor_campo(c.campo->nombre, c.ide, actual))
        return e;
    Cdato escrito;
    (void)escrito.copia(c.valor);
    m_repitiendo = 1;
    const int e = t.modifica_campo(c.ide, c.campo->nombre, escrito, nullptr);
    m_repitiendo = 0;
    if (e)
        return e;
    (void)c.valor.traspasa(actual);
    hacia.push_back(std::move(desde.back()));
    desde.pop_back();
    refresca();
    return 0;
}

int Cdeshacer::deshaz(Clistex* descripcion)
{
    return paso(m_deshacer, m_rehacer, descripcion);
}

int Cdeshacer::rehaz(Clistex* descripcion)
{
    return paso(m_rehacer, m_deshacer, descripcion);
}

int Cdeshacer::orden(bool rehace, bool* historia)
{
    if (historia)
        *historia = false;
    // When undo is off, the command only offers to turn it on; answer 0 accepts. No step is taken
    // in either case.
    if (!activo()) {
        if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Activar deshacer"),
                              LEN("Deshacer no está activado. ¿Quiere activarlo?")) == 0)
            pon_activo(1);
        return 0;
    }
    auto& lista = rehace ? m_rehacer : m_deshacer;
    if (lista.empty())
        return error_mensaje("%s", rehace ? LEN("No Hay nada que rehacer")
                                          : LEN("No Hay nada que deshacer"));
    Clistex d;
    describe(*lista.back(), d);
    std::string texto;
    // The description lines are joined with line breaks for the dialog.
    for (int i = 0; i < d.numero(); ++i)
        texto += std::string(i ? "\n" : "") + d.texto(i);
    // Accept performs the step, "Historia" opens the window, closing cancels.
    const int r = persona().mensaje(Ctipo_mensaje::pregunta,
                                    rehace ? LEN("Rehacer") : LEN("Deshacer"), texto.c_str(),
                                    LEN("Aceptar"), LEN("Historia"));
    if (r == 0)
        return rehace ? rehaz(nullptr) : deshaz(nullptr);
    // Any other answer, such as closing the dialog, does nothing and returns 0.
    if (r == 1 && historia)
        *historia = true;
    return 0;
}

int Cdeshacer::deshacer(bool* historia)
{
    return orden(false, historia);
}

int Cdeshacer::rehacer(bool* historia)
{
    return orden(true, historia);
}
