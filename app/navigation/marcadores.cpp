/*
 * Stores named navigation paths as type 2, class 0 concepts linked by rcc rows under a type 1
 * folder concept coded "MARCADOR" (the folder is com, each bookmark is des). crea_marcador makes
 * the bookmark concept first, then the folder if there is none yet, and then the link.
 * lista_marcadores reads the folder's children in rcc order, and camino_marcador indexes that
 * list.
 */
#include "app/navigation/marcadores.h"

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

int32_t carpeta_marcadores(Cpresupuesto& doc)
{
    const ado::Valor p[] = {ado::Valor::texto(CODIGO_MARCADORES)};
    // The folder is looked up by type 1, class 0 and its code, bound as a parameter.
    return entero_sql(doc, "select ide from con where tip=1 and cla=0 and cod=?", p);
}

int crea_marcador(Cpresupuesto& doc, const char* nombre, const char* camino)
{
    Ccontab& con = doc.conceptos();
    // A new code derived from "MARCADOR" for type 2, class 0. An empty code, or a failed creation,
    // returns 1.
    const std::string codigo = con.nuevo_codigo(CODIGO_MARCADORES, 2, 0);
    const int32_t k = codigo.empty() ? 0 : con.crea(2, 0, codigo.c_str());
    if (k <= 0)
        return 1;
    if (const int e = con.pon_resumen(k, nombre ? nombre : ""))
        return e;
    if (const int e = doc.graba_campo("con", k, "tex", Cdato::Cdato_texto(camino ? camino : "")))
        return e;
    int32_t carpeta = carpeta_marcadores(doc);
    // The folder is created with the first bookmark. Errors while setting its summary and the type
    // table's "cab" field are ignored.
    if (carpeta <= 0) {
        carpeta = con.crea(1, 0, CODIGO_MARCADORES);
        if (carpeta <= 0)
            return 1;
        (void)con.pon_resumen(carpeta, LEN("MARCADORES"));
        if (Ctabla* car = doc.tipos().objeto_tipo(1))
            (void)car->graba_campo_ide(carpeta, "cab", Cdato::Cdato_texto(LEN("marcadores")));
    }
    Ctabla* rcc = doc.tabla("rcc");
    if (!rcc)
        return 1;
    const ado::Valor p[] = {ado::Valor(carpeta), ado::Valor(k)};
    // The link is created only when no rcc row already joins folder and bookmark. The second query
    // then confirms the row exists.
    if (entero_sql(doc, "select ide from rcc where com=? and des=?", p) <= 0 &&
        rcc->crea_relacion(carpeta, k) <= 0)
        return 1;
    return entero_sql(doc, "select ide from rcc where com=? and des=?", p) > 0 ? 0 : 1;
}

int lista_marcadores(Cpresupuesto& doc, std::vector<Cmarcador>& lista)
{
    lista.clear();
    const int32_t carpeta = carpeta_marcadores(doc);
    // A project without a folder gives an empty list and 0.
    if (carpeta <= 0)
        return 0;
    Clis hijos{4};
    if (const int e = doc.tabla("rcc")->destinos_de(carpeta, hijos, nullptr))
        return e;
    Ccontab& con = doc.conceptos();
    for (int i = 0; i < hijos.numero(); ++i) {
        Cmarcador m;
        // rcc destinations come back as int32 ides, matching the element size of 4. A null summary
        // or text reads as empty.
        m.ide = *hijos.elemento<int32_t>(i);
        const char* r = con.res(m.ide);
        m.nombre = r ? r : "";
        const char* t = con.tex(m.ide);
        m.camino = t ? t : "";
        lista.push_back(std::move(m));
    }
    return 0;
}

int camino_marcador(Cpresupuesto& doc, int n, std::string& camino)
{
    std::vector<Cmarcador> lista;
    // A negative index, a listing error or an index past the end returns 1 and leaves `camino`
    // untouched.
    if (n < 0 || lista_marcadores(doc, lista) != 0 || n >= static_cast<int>(lista.size()))
        return 1;
    const std::string& t = lista[static_cast<size_t>(n)].camino;
    // Paths starting with "GEO " are compared by compara_texto over their first four characters in
    // mode 1.
    if (t.size() >= 4 && compara_texto(t.c_str(), "GEO ", 1, 4) == 0)
        return 1;
    camino = t;
    return 0;
}
