/*
 * Runs every framework window class and control registration in one pass, each call made even
 * after an earlier one fails. Their results are OR-ed together, so the return is nonzero when any
 * registration returned nonzero, but which one failed is not kept.
 */
#include "framework/ui/controles.h"
#include "framework/ui/venVCAM.h"

#include "framework/ui/Cedita.h"
#include "framework/ui/editor.h"
#include "framework/ui/listado.h"
#include "framework/ui/proceso.h"
#include "framework/ui/venB.h"
#include "framework/ui/venD.h"
#include "framework/ui/venG.h"
#include "framework/ui/venH.h"
#include "framework/ui/venP.h"
#include "framework/ui/venS.h"
#include "framework/ui/venT.h"
#include "framework/ui/venVFOR.h"
#include "framework/ui/venVRTF.h"
#include "framework/ui/venMAIL.h"

int registra_controles()
{
    int r = registra_venT();
    r |= registra_venS();
    r |= registra_venB();
    r |= registra_venG();
    r |= registra_venP();
    r |= registra_Cedita();
    r |= registra_Ceditor();
    r |= registra_Cnativo();
    r |= registra_venVCAM();
    r |= registra_venVFOR();
    r |= registra_listados();
    r |= registra_venH();
    r |= registra_venD();
    r |= registra_venVRTF();
    r |= registra_venMAIL();
    return r;
}
