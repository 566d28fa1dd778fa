/*
 * Turns the 32-bit status codes of COM, OLE and structured storage into readable text, and
 * converts between those codes and errno values. A code is described by its exact name, else by
 * the span of codes it falls in, else by its severity and facility fields. mensaje_hresult tries
 * three sources in order: a short LEN text for the commonest codes, then the system message of the
 * errno behind a Win32-facility code, then that description. One Win32/errno table serves both
 * directions of conversion, so the first matching pair wins either way. error_ole and error_com
 * pass the composed message to error_mensaje or error_pon.
 */
#include "framework/sys/errole.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{

// One entry of the exact-name table. The code is stored as signed 32 bits, so codes with the top
// (severity) bit set are negative; the second field is the symbolic name.
struct Nombre_hr {
    std::int32_t codigo;
    const char* nombre;
};

// The COM, OLE and structured-storage codes by name.
constexpr Nombre_hr NOMBRES_HR[] = {
    {static_cast<std::int32_t>(0x00000000u), "S_OK"},
    {static_cast<std::int32_t>(0x00000001u), "S_FALSE"},
    {static_cast<std::int32_t>(0x8000FFFFu), "E_UNEXPECTED"},
    {static_cast<std::int32_t>(0x80004001u), "E_NOTIMPL"},
    {static_cast<std::int32_t>(0x8007000Eu), "E_OUTOFMEMORY"},
    {static_cast<std::int32_t>(0x80070057u), "E_INVALIDARG"},
    {static_cast<std::int32_t>(0x80004002u), "E_NOINTERFACE"},
    {static_cast<std::int32_t>(0x80004003u), "E_POINTER"},
    {static_cast<std::int32_t>(0x80070006u), "E_HANDLE"},
    {static_cast<std::int32_t>(0x80004004u), "E_ABORT"},
    {static_cast<std::int32_t>(0x80004005u), "E_FAIL"},
    {static_cast<std::int32_t>(0x80070005u), "E_ACCESSDENIED"},
    {static_cast<std::int32_t>(0x80004006u), "CO_E_INIT_TLS"},
    {static_cast<std::int32_t>(0x80004007u), "CO_E_INIT_SHARED_ALLOCATOR"},
    {static_cast<std::int32_t>(0x80004008u), "CO_E_INIT_MEMORY_ALLOCATOR"},
    {static_cast<std::int32_t>(0x80004009u), "CO_E_INIT_CLASS_CACHE"},
    {static_cast<std::int32_t>(0x8000400Au), "CO_E_INIT_RPC_CHANNEL"},
    {static_cast<std::int32_t>(0x8000400Bu), "CO_E_INIT_TLS_SET_CHANNEL_CONTROL"},
    {static_cast<std::int32_t>(0x8000400Cu), "CO_E_INIT_TLS_CHANNEL_CONTROL"},
    {static_cast<std::int32_t>(0x8000400Du), "CO_E_INIT_UNACCEPTED_USER_ALLOCATOR"},
    {static_cast<std::int32_t>(0x8000400Eu), "CO_E_INIT_SCM_MUTEX_EXISTS"},
    {static_cast<std::int32_t>(0x8000400Fu), "CO_E_INIT_SCM_FILE_MAPPING_EXISTS"},
    {static_cast<std::int32_t>(0x80004010u), "CO_E_INIT_SCM_MAP_VIEW_OF_FILE"},
    {static_cast<std::int32_t>(0x80004011u), "CO_E_INIT_SCM_EXEC_FAILURE"},
    {static_cast<std::int32_t>(0x80004012u), "CO_E_INIT_ONLY_SINGLE_THREADED"},
    {static_cast<std::int32_t>(0x80040000u), "OLE_E_OLEVERB"},
    {static_cast<std::int32_t>(0x80040001u), "OLE_E_ADVF"},
    {static_cast<std::int32_t>(0x80040002u), "OLE_E_ENUM_NOMORE"},
    {static_cast<std::int32_t>(0x80040003u), "OLE_E_ADVISENOTSUPPORTED"},
    {static_cast<std::int32_t>(0x80040004u), "OLE_E_NOCONNECTION"},
    {static_cast<std::int32_t>(0x80040005u), "OLE_E_NOTRUNNING"},
    {static_cast<std::int32_t>(0x80040006u), "OLE_E_NOCACHE"},
    {static_cast<std::int32_t>(0x80040007u), "OLE_E_BLANK"},
    {static_cast<std::int32_t>(0x80040008u), "OLE_E_CLASSDIFF"},
    {static_cast<std::int32_t>(0x80040009u), "OLE_E_CANT_GETMONIKER"},
    {static_cast<std::int32_t>(0x8004000Au), "OLE_E_CANT_BINDTOSOURCE"},
    {static_cast<std::int32_t>(0x8004000Bu), "OLE_E_STATIC"},
    {static_cast<std::int32_t>(0x8004000Cu), "OLE_E_PROMPTSAVECANCELLED"},
    {static_cast<std::int32_t>(0x8004000Du), "OLE_E_INVALIDRECT"},
    {static_cast<std::int32_t>(0x8004000Eu), "OLE_E_WRONGCOMPOBJ"},
    {static_cast<std::int32_t>(0x8004000Fu), "OLE_E_INVALIDHWND"},
    {static_cast<std::int32_t>(0x80040010u), "OLE_E_NOT_INPLACEACTIVE"},
    {static_cast<std::int32_t>(0x80040011u), "OLE_E_CANTCONVERT"},
    {static_cast<std::int32_t>(0x80040012u), "OLE_E_NOSTORAGE"},
    {static_cast<std::int32_t>(0x80040064u), "DV_E_FORMATETC"},
    {static_cast<std::int32_t>(0x80040065u), "DV_E_DVTARGETDEVICE"},
    {static_cast<std::int32_t>(0x80040066u), "DV_E_STGMEDIUM"},
    {static_cast<std::int32_t>(0x80040067u), "DV_E_STATDATA"},
    {static_cast<std::int32_t>(0x80040068u), "DV_E_LINDEX"},
    {static_cast<std::int32_t>(0x80040069u), "DV_E_TYMED"},
    {static_cast<std::int32_t>(0x8004006Au), "DV_E_CLIPFORMAT"},
    {static_cast<std::int32_t>(0x8004006Bu), "DV_E_DVASPECT"},
    {static_cast<std::int32_t>(0x8004006Cu), "DV_E_DVTARGETDEVICE_SIZE"},
    {static_cast<std::int32_t>(0x8004006Du), "DV_E_NOIVIEWOBJECT"},
    {static_cast<std::int32_t>(0x80040100u), "DRAGDROP_E_NOTREGISTERED"},
    {static_cast<std::int32_t>(0x80040101u), "DRAGDROP_E_ALREADYREGISTERED"},
    {static_cast<std::int32_t>(0x80040102u), "DRAGDROP_E_INVALIDHWND"},
    {static_cast<std::int32_t>(0x80040110u), "CLASS_E_NOAGGREGATION"},
    {static_cast<std::int32_t>(0x80040111u), "CLASS_E_CLASSNOTAVAILABLE"},
    {static_cast<std::int32_t>(0x80040140u), "VIEW_E_DRAW"},
    {static_cast<std::int32_t>(0x80040150u), "REGDB_E_READREGDB"},
    {static_cast<std::int32_t>(0x80040151u), "REGDB_E_WRITEREGDB"},
    {static_cast<std::int32_t>(0x80040152u), "REGDB_E_KEYMISSING"},
    {static_cast<std::int32_t>(0x80040153u), "REGDB_E_INVALIDVALUE"},
    {static_cast<std::int32_t>(0x80040154u), "REGDB_E_CLASSNOTREG"},
    {static_cast<std::int32_t>(0x80040155u), "REGDB_E_IIDNOTREG"},
    {static_cast<std::int32_t>(0x80040170u), "CACHE_E_NOCACHE_UPDATED"},
    {static_cast<std::int32_t>(0x80040180u), "OLEOBJ_E_NOVERBS"},
    {static_cast<std::int32_t>(0x80040181u), "OLEOBJ_E_INVALIDVERB"},
    {static_cast<std::int32_t>(0x800401A0u), "INPLACE_E_NOTUNDOABLE"},
    {static_cast<std::int32_t>(0x800401A1u), "INPLACE_E_NOTOOLSPACE"},
    {static_cast<std::int32_t>(0x800401C0u), "CONVERT10_E_OLESTREAM_GET"},
    {static_cast<std::int32_t>(0x800401C1u), "CONVERT10_E_OLESTREAM_PUT"},
    {static_cast<std::int32_t>(0x800401C2u), "CONVERT10_E_OLESTREAM_FMT"},
    {static_cast<std::int32_t>(0x800401C3u), "CONVERT10_E_OLESTREAM_BITMAP_TO_DIB"},
    {static_cast<std::int32_t>(0x800401C4u), "CONVERT10_E_STG_FMT"},
    {static_cast<std::int32_t>(0x800401C5u), "CONVERT10_E_STG_NO_STD_STREAM"},
    {static_cast<std::int32_t>(0x800401C6u), "CONVERT10_E_STG_DIB_TO_BITMAP"},
    {static_cast<std::int32_t>(0x800401D0u), "CLIPBRD_E_CANT_OPEN"},
    {static_cast<std::int32_t>(0x800401D1u), "CLIPBRD_E_CANT_EMPTY"},
    {static_cast<std::int32_t>(0x800401D2u), "CLIPBRD_E_CANT_SET"},
    {static_cast<std::int32_t>(0x800401D3u), "CLIPBRD_E_BAD_DATA"},
    {static_cast<std::int32_t>(0x800401D4u), "CLIPBRD_E_CANT_CLOSE"},
    {static_cast<std::int32_t>(0x800401E0u), "MK_E_CONNECTMANUALLY"},
    {static_cast<std::int32_t>(0x800401E1u), "MK_E_EXCEEDEDDEADLINE"},
    {static_cast<std::int32_t>(0x800401E2u), "MK_E_NEEDGENERIC"},
    {static_cast<std::int32_t>(0x800401E3u), "MK_E_UNAVAILABLE"},
    {static_cast<std::int32_t>(0x800401E4u), "MK_E_SYNTAX"},
    {static_cast<std::int32_t>(0x800401E5u), "MK_E_NOOBJECT"},
    {static_cast<std::int32_t>(0x800401E6u), "MK_E_INVALIDEXTENSION"},
    {static_cast<std::int32_t>(0x800401E7u), "MK_E_INTERMEDIATEINTERFACENOTSUPP"},
    {static_cast<std::int32_t>(0x800401E8u), "MK_E_NOTBINDABLE"},
    {static_cast<std::int32_t>(0x800401E9u), "MK_E_NOTBOUND"},
    {static_cast<std::int32_t>(0x800401EAu), "MK_E_CANTOPENFILE"},
    {static_cast<std::int32_t>(0x800401EBu), "MK_E_MUSTBOTHERUSER"},
    {static_cast<std::int32_t>(0x800401ECu), "MK_E_NOINVERSE"},
    {static_cast<std::int32_t>(0x800401EDu), "MK_E_NOSTORAGE"},
    {static_cast<std::int32_t>(0x800401EEu), "MK_E_NOPREFIX"},
    {static_cast<std::int32_t>(0x800401EFu), "MK_E_ENUMERATION_FAILED"},
    {static_cast<std::int32_t>(0x800401F0u), "CO_E_NOTINITIALIZED"},
    {static_cast<std::int32_t>(0x800401F1u), "CO_E_ALREADYINITIALIZED"},
    {static_cast<std::int32_t>(0x800401F2u), "CO_E_CANTDETERMINECLASS"},
    {static_cast<std::int32_t>(0x800401F3u), "CO_E_CLASSSTRING"},
    {static_cast<std::int32_t>(0x800401F4u), "CO_E_IIDSTRING"},
    {static_cast<std::int32_t>(0x800401F5u), "CO_E_APPNOTFOUND"},
    {static_cast<std::int32_t>(0x800401F6u), "CO_E_APPSINGLEUSE"},
    {static_cast<std::int32_t>(0x800401F7u), "CO_E_ERRORINAPP"},
    {static_cast<std::int32_t>(0x800401F8u), "CO_E_DLLNOTFOUND"},
    {static_cast<std::int32_t>(0x800401F9u), "CO_E_ERRORINDLL"},
    {static_cast<std::int32_t>(0x800401FAu), "CO_E_WRONGOSFORAPP"},
    {static_cast<std::int32_t>(0x800401FBu), "CO_E_OBJNOTREG"},
    {static_cast<std::int32_t>(0x800401FCu), "CO_E_OBJISREG"},
    {static_cast<std::int32_t>(0x800401FDu), "CO_E_OBJNOTCONNECTED"},
    {static_cast<std::int32_t>(0x800401FEu), "CO_E_APPDIDNTREG"},
    {static_cast<std::int32_t>(0x800401FFu), "CO_E_RELEASED"},
    {static_cast<std::int32_t>(0x00040000u), "OLE_S_USEREG"},
    {static_cast<std::int32_t>(0x00040001u), "OLE_S_STATIC"},
    {static_cast<std::int32_t>(0x00040002u), "OLE_S_MAC_CLIPFORMAT"},
    {static_cast<std::int32_t>(0x00040100u), "DRAGDROP_S_DROP"},
    {static_cast<std::int32_t>(0x00040101u), "DRAGDROP_S_CANCEL"},
    {static_cast<std::int32_t>(0x00040102u), "DRAGDROP_S_USEDEFAULTCURSORS"},
    {static_cast<std::int32_t>(0x00040130u), "DATA_S_SAMEFORMATETC"},
    {static_cast<std::int32_t>(0x00040140u), "VIEW_S_ALREADY_FROZEN"},
    {static_cast<std::int32_t>(0x00040170u), "CACHE_S_FORMATETC_NOTSUPPORTED"},
    {static_cast<std::int32_t>(0x00040171u), "CACHE_S_SAMECACHE"},
    {static_cast<std::int32_t>(0x00040172u), "CACHE_S_SOMECACHES_NOTUPDATED"},
    {static_cast<std::int32_t>(0x00040180u), "OLEOBJ_S_INVALIDVERB"},
    {static_cast<std::int32_t>(0x00040181u), "OLEOBJ_S_CANNOT_DOVERB_NOW"},
    {static_cast<std::int32_t>(0x00040182u), "OLEOBJ_S_INVALIDHWND"},
    {static_cast<std::int32_t>(0x000401A0u), "INPLACE_S_TRUNCATED"},
    {static_cast<std::int32_t>(0x000401C0u), "CONVERT10_S_NO_PRESENTATION"},
    {static_cast<std::int32_t>(0x000401E2u), "MK_S_REDUCED_TO_SELF"},
    {static_cast<std::int32_t>(0x000401E4u), "MK_S_ME"},
    {static_cast<std::int32_t>(0x000401E5u), "MK_S_HIM"},
    {static_cast<std::int32_t>(0x000401E6u), "MK_S_US"},
    {static_cast<std::int32_t>(0x000401E7u), "MK_S_MONIKERALREADYREGISTERED"},
    {static_cast<std::int32_t>(0x80080001u), "CO_E_CLASS_CREATE_FAILED"},
    {static_cast<std::int32_t>(0x80080002u), "CO_E_SCM_ERROR"},
    {static_cast<std::int32_t>(0x80080003u), "CO_E_SCM_RPC_FAILURE"},
    {static_cast<std::int32_t>(0x80080004u), "CO_E_BAD_PATH"},
    {static_cast<std::int32_t>(0x80080005u), "CO_E_SERVER_EXEC_FAILURE"},
    {static_cast<std::int32_t>(0x80080006u), "CO_E_OBJSRV_RPC_FAILURE"},
    {static_cast<std::int32_t>(0x80080007u), "MK_E_NO_NORMALIZED"},
    {static_cast<std::int32_t>(0x80080008u), "CO_E_SERVER_STOPPING"},
    {static_cast<std::int32_t>(0x80020001u), "DISP_E_UNKNOWNINTERFACE"},
    {static_cast<std::int32_t>(0x80020003u), "DISP_E_MEMBERNOTFOUND"},
    {static_cast<std::int32_t>(0x80020004u), "DISP_E_PARAMNOTFOUND"},
    {static_cast<std::int32_t>(0x80020005u), "DISP_E_TYPEMISMATCH"},
    {static_cast<std::int32_t>(0x80020006u), "DISP_E_UNKNOWNNAME"},
    {static_cast<std::int32_t>(0x80020007u), "DISP_E_NONAMEDARGS"},
    {static_cast<std::int32_t>(0x80020008u), "DISP_E_BADVARTYPE"},
    {static_cast<std::int32_t>(0x80020009u), "DISP_E_EXCEPTION"},
    {static_cast<std::int32_t>(0x8002000Au), "DISP_E_OVERFLOW"},
    {static_cast<std::int32_t>(0x8002000Bu), "DISP_E_BADINDEX"},
    {static_cast<std::int32_t>(0x8002000Cu), "DISP_E_UNKNOWNLCID"},
    {static_cast<std::int32_t>(0x8002000Du), "DISP_E_ARRAYISLOCKED"},
    {static_cast<std::int32_t>(0x8002000Eu), "DISP_E_BADPARAMCOUNT"},
    {static_cast<std::int32_t>(0x8002000Fu), "DISP_E_PARAMNOTOPTIONAL"},
    {static_cast<std::int32_t>(0x80020010u), "DISP_E_BADCALLEE"},
    {static_cast<std::int32_t>(0x80020011u), "DISP_E_NOTACOLLECTION"},
    {static_cast<std::int32_t>(0x80028016u), "TYPE_E_BUFFERTOOSMALL"},
    {static_cast<std::int32_t>(0x80028018u), "TYPE_E_INVDATAREAD"},
    {static_cast<std::int32_t>(0x80028019u), "TYPE_E_UNSUPFORMAT"},
    {static_cast<std::int32_t>(0x8002801Cu), "TYPE_E_REGISTRYACCESS"},
    {static_cast<std::int32_t>(0x8002801Du), "TYPE_E_LIBNOTREGISTERED"},
    {static_cast<std::int32_t>(0x80028027u), "TYPE_E_UNDEFINEDTYPE"},
    {static_cast<std::int32_t>(0x80028028u), "TYPE_E_QUALIFIEDNAMEDISALLOWED"},
    {static_cast<std::int32_t>(0x80028029u), "TYPE_E_INVALIDSTATE"},
    {static_cast<std::int32_t>(0x8002802Au), "TYPE_E_WRONGTYPEKIND"},
    {static_cast<std::int32_t>(0x8002802Bu), "TYPE_E_ELEMENTNOTFOUND"},
    {static_cast<std::int32_t>(0x8002802Cu), "TYPE_E_AMBIGUOUSNAME"},
    {static_cast<std::int32_t>(0x8002802Du), "TYPE_E_NAMECONFLICT"},
    {static_cast<std::int32_t>(0x8002802Eu), "TYPE_E_UNKNOWNLCID"},
    {static_cast<std::int32_t>(0x8002802Fu), "TYPE_E_DLLFUNCTIONNOTFOUND"},
    {static_cast<std::int32_t>(0x800288BDu), "TYPE_E_BADMODULEKIND"},
    {static_cast<std::int32_t>(0x800288C5u), "TYPE_E_SIZETOOBIG"},
    {static_cast<std::int32_t>(0x800288C6u), "TYPE_E_DUPLICATEID"},
    {static_cast<std::int32_t>(0x800288CFu), "TYPE_E_INVALIDID"},
    {static_cast<std::int32_t>(0x80028CA0u), "TYPE_E_TYPEMISMATCH"},
    {static_cast<std::int32_t>(0x80028CA1u), "TYPE_E_OUTOFBOUNDS"},
    {static_cast<std::int32_t>(0x80028CA2u), "TYPE_E_IOERROR"},
    {static_cast<std::int32_t>(0x80028CA3u), "TYPE_E_CANTCREATETMPFILE"},
    {static_cast<std::int32_t>(0x80029C4Au), "TYPE_E_CANTLOADLIBRARY"},
    {static_cast<std::int32_t>(0x80029C83u), "TYPE_E_INCONSISTENTPROPFUNCS"},
    {static_cast<std::int32_t>(0x80029C84u), "TYPE_E_CIRCULARTYPE"},
    {static_cast<std::int32_t>(0x80030001u), "STG_E_INVALIDFUNCTION"},
    {static_cast<std::int32_t>(0x80030002u), "STG_E_FILENOTFOUND"},
    {static_cast<std::int32_t>(0x80030003u), "STG_E_PATHNOTFOUND"},
    {static_cast<std::int32_t>(0x80030004u), "STG_E_TOOMANYOPENFILES"},
    {static_cast<std::int32_t>(0x80030005u), "STG_E_ACCESSDENIED"},
    {static_cast<std::int32_t>(0x80030006u), "STG_E_INVALIDHANDLE"},
    {static_cast<std::int32_t>(0x80030008u), "STG_E_INSUFFICIENTMEMORY"},
    {static_cast<std::int32_t>(0x80030009u), "STG_E_INVALIDPOINTER"},
    {static_cast<std::int32_t>(0x80030012u), "STG_E_NOMOREFILES"},
    {static_cast<std::int32_t>(0x80030013u), "STG_E_DISKISWRITEPROTECTED"},
    {static_cast<std::int32_t>(0x80030019u), "STG_E_SEEKERROR"},
    {static_cast<std::int32_t>(0x8003001Du), "STG_E_WRITEFAULT"},
    {static_cast<std::int32_t>(0x8003001Eu), "STG_E_READFAULT"},
    {static_cast<std::int32_t>(0x80030020u), "STG_E_SHAREVIOLATION"},
    {static_cast<std::int32_t>(0x80030021u), "STG_E_LOCKVIOLATION"},
    {static_cast<std::int32_t>(0x80030050u), "STG_E_FILEALREADYEXISTS"},
    {static_cast<std::int32_t>(0x80030057u), "STG_E_INVALIDPARAMETER"},
    {static_cast<std::int32_t>(0x80030070u), "STG_E_MEDIUMFULL"},
    {static_cast<std::int32_t>(0x800300FAu), "STG_E_ABNORMALAPIEXIT"},
    {static_cast<std::int32_t>(0x800300FBu), "STG_E_INVALIDHEADER"},
    {static_cast<std::int32_t>(0x800300FCu), "STG_E_INVALIDNAME"},
    {static_cast<std::int32_t>(0x800300FDu), "STG_E_UNKNOWN"},
    {static_cast<std::int32_t>(0x800300FEu), "STG_E_UNIMPLEMENTEDFUNCTION"},
    {static_cast<std::int32_t>(0x800300FFu), "STG_E_INVALIDFLAG"},
    {static_cast<std::int32_t>(0x80030100u), "STG_E_INUSE"},
    {static_cast<std::int32_t>(0x80030101u), "STG_E_NOTCURRENT"},
    {static_cast<std::int32_t>(0x80030102u), "STG_E_REVERTED"},
    {static_cast<std::int32_t>(0x80030103u), "STG_E_CANTSAVE"},
    {static_cast<std::int32_t>(0x80030104u), "STG_E_OLDFORMAT"},
    {static_cast<std::int32_t>(0x80030105u), "STG_E_OLDDLL"},
    {static_cast<std::int32_t>(0x80030106u), "STG_E_SHAREREQUIRED"},
    {static_cast<std::int32_t>(0x80030107u), "STG_E_NOTFILEBASEDSTORAGE"},
    {static_cast<std::int32_t>(0x80030108u), "STG_E_EXTANTMARSHALLINGS"},
    {static_cast<std::int32_t>(0x00030200u), "STG_S_CONVERTED"},
    {static_cast<std::int32_t>(0x80010001u), "RPC_E_CALL_REJECTED"},
    {static_cast<std::int32_t>(0x80010002u), "RPC_E_CALL_CANCELED"},
    {static_cast<std::int32_t>(0x80010003u), "RPC_E_CANTPOST_INSENDCALL"},
    {static_cast<std::int32_t>(0x80010004u), "RPC_E_CANTCALLOUT_INASYNCCALL"},
    {static_cast<std::int32_t>(0x80010005u), "RPC_E_CANTCALLOUT_INEXTERNALCALL"},
    {static_cast<std::int32_t>(0x80010006u), "RPC_E_CONNECTION_TERMINATED"},
    {static_cast<std::int32_t>(0x80010007u), "RPC_E_SERVER_DIED"},
    {static_cast<std::int32_t>(0x80010008u), "RPC_E_CLIENT_DIED"},
    {static_cast<std::int32_t>(0x80010009u), "RPC_E_INVALID_DATAPACKET"},
    {static_cast<std::int32_t>(0x8001000Au), "RPC_E_CANTTRANSMIT_CALL"},
    {static_cast<std::int32_t>(0x8001000Bu), "RPC_E_CLIENT_CANTMARSHAL_DATA"},
    {static_cast<std::int32_t>(0x8001000Cu), "RPC_E_CLIENT_CANTUNMARSHAL_DATA"},
    {static_cast<std::int32_t>(0x8001000Du), "RPC_E_SERVER_CANTMARSHAL_DATA"},
    {static_cast<std::int32_t>(0x8001000Eu), "RPC_E_SERVER_CANTUNMARSHAL_DATA"},
    {static_cast<std::int32_t>(0x8001000Fu), "RPC_E_INVALID_DATA"},
    {static_cast<std::int32_t>(0x80010010u), "RPC_E_INVALID_PARAMETER"},
    {static_cast<std::int32_t>(0x80010011u), "RPC_E_CANTCALLOUT_AGAIN"},
    {static_cast<std::int32_t>(0x80010012u), "RPC_E_SERVER_DIED_DNE"},
    {static_cast<std::int32_t>(0x80010100u), "RPC_E_SYS_CALL_FAILED"},
    {static_cast<std::int32_t>(0x80010101u), "RPC_E_OUT_OF_RESOURCES"},
    {static_cast<std::int32_t>(0x80010102u), "RPC_E_ATTEMPTED_MULTITHREAD"},
    {static_cast<std::int32_t>(0x80010103u), "RPC_E_NOT_REGISTERED"},
    {static_cast<std::int32_t>(0x80010104u), "RPC_E_FAULT"},
    {static_cast<std::int32_t>(0x80010105u), "RPC_E_SERVERFAULT"},
    {static_cast<std::int32_t>(0x80010106u), "RPC_E_CHANGED_MODE"},
    {static_cast<std::int32_t>(0x80010107u), "RPC_E_INVALIDMETHOD"},
    {static_cast<std::int32_t>(0x80010108u), "RPC_E_DISCONNECTED"},
    {static_cast<std::int32_t>(0x80010109u), "RPC_E_RETRY"},
    {static_cast<std::int32_t>(0x8001010Au), "RPC_E_SERVERCALL_RETRYLATER"},
    {static_cast<std::int32_t>(0x8001010Bu), "RPC_E_SERVERCALL_REJECTED"},
    {static_cast<std::int32_t>(0x8001010Cu), "RPC_E_INVALID_CALLDATA"},
    {static_cast<std::int32_t>(0x8001010Du), "RPC_E_CANTCALLOUT_ININPUTSYNCCALL"},
    {static_cast<std::int32_t>(0x8001010Eu), "RPC_E_WRONG_THREAD"},
    {static_cast<std::int32_t>(0x8001010Fu), "RPC_E_THREAD_NOT_INIT"},
    {static_cast<std::int32_t>(0x8001FFFFu), "RPC_E_UNEXPECTED"},
};

// An inclusive span of codes shared by one family of codes without exact names. The name joins the
// family's first and last names with three dots.
struct Rango_hr {
    std::int32_t primero;
    std::int32_t ultimo;
    const char* nombre;
};

// Searched in order after the exact names; the first span holding the code wins. Error spans are
// stored negative and success spans positive, so each span sits wholly within one sign and the
// signed comparisons in rango_hresult keep its bounds in order. For example, 0x80040170 as int32
// is below 0x8004017F as int32, because both are negative and the second is larger.
constexpr Rango_hr RANGOS_HR[] = {
    {static_cast<std::int32_t>(0x80040170u), static_cast<std::int32_t>(0x8004017Fu),
     "CACHE_E_FIRST...CACHE_E_LAST"},
    {0x00040170, 0x0004017F, "CACHE_S_FIRST...CACHE_S_LAST"},
    {static_cast<std::int32_t>(0x80040110u), static_cast<std::int32_t>(0x8004011Fu),
     "CLASSFACTORY_E_FIRST...CLASSFACTORY_E_LAST"},
    {0x00040110, 0x0004011F, "CLASSFACTORY_S_FIRST...CLASSFACTORY_S_LAST"},
    {static_cast<std::int32_t>(0x80040190u), static_cast<std::int32_t>(0x8004019Fu),
     "CLIENTSITE_E_FIRST...CLIENTSITE_E_LAST"},
    {0x00040190, 0x0004019F, "CLIENTSITE_S_FIRST...CLIENTSITE_S_LAST"},
    {static_cast<std::int32_t>(0x800401D0u), static_cast<std::int32_t>(0x800401DFu),
     "CLIPBRD_E_FIRST...CLIPBRD_E_LAST"},
    {0x000401D0, 0x000401DF, "CLIPBRD_S_FIRST...CLIPBRD_S_LAST"},
    {static_cast<std::int32_t>(0x800401C0u), static_cast<std::int32_t>(0x800401CFu),
     "CONVERT10_E_FIRST...CONVERT10_E_LAST"},
    {0x000401C0, 0x000401CF, "CONVERT10_S_FIRST...CONVERT10_S_LAST"},
    {static_cast<std::int32_t>(0x800401F0u), static_cast<std::int32_t>(0x800401FFu),
     "CO_E_FIRST...CO_E_LAST"},
    {0x000401F0, 0x000401FF, "CO_S_FIRST...CO_S_LAST"},
    {static_cast<std::int32_t>(0x80040130u), static_cast<std::int32_t>(0x8004013Fu),
     "DATA_E_FIRST...DATA_E_LAST"},
    {0x00040130, 0x0004013F, "DATA_S_FIRST...DATA_S_LAST"},
    {static_cast<std::int32_t>(0x80040100u), static_cast<std::int32_t>(0x8004010Fu),
     "DRAGDROP_E_FIRST...DRAGDROP_E_LAST"},
    {0x00040100, 0x0004010F, "DRAGDROP_S_FIRST...DRAGDROP_S_LAST"},
    {static_cast<std::int32_t>(0x800401B0u), static_cast<std::int32_t>(0x800401BFu),
     "ENUM_E_FIRST...ENUM_E_LAST"},
    {0x000401B0, 0x000401BF, "ENUM_S_FIRST...ENUM_S_LAST"},
    {static_cast<std::int32_t>(0x800401A0u), static_cast<std::int32_t>(0x800401AFu),
     "INPLACE_E_FIRST...INPLACE_E_LAST"},
    {0x000401A0, 0x000401AF, "INPLACE_S_FIRST...INPLACE_S_LAST"},
    {static_cast<std::int32_t>(0x80040120u), static_cast<std::int32_t>(0x8004012Fu),
     "MARSHAL_E_FIRST...MARSHAL_E_LAST"},
    {0x00040120, 0x0004012F, "MARSHAL_S_FIRST...MARSHAL_S_LAST"},
    {static_cast<std::int32_t>(0x800401E0u), static_cast<std::int32_t>(0x800401EFu),
     "MK_E_FIRST...MK_E_LAST"},
    {0x000401E0, 0x000401EF, "MK_S_FIRST...MK_S_LAST"},
    {static_cast<std::int32_t>(0x80040180u), static_cast<std::int32_t>(0x8004018Fu),
     "OLEOBJ_E_FIRST...OLEOBJ_E_LAST"},
    {0x00040180, 0x0004018F, "OLEOBJ_S_FIRST...OLEOBJ_S_LAST"},
    {static_cast<std::int32_t>(0x80040000u), static_cast<std::int32_t>(0x800400FFu),
     "OLE_E_FIRST...OLE_E_LAST"},
    {0x00040000, 0x000400FF, "OLE_S_FIRST...OLE_S_LAST"},
    {static_cast<std::int32_t>(0x80040150u), static_cast<std::int32_t>(0x8004015Fu),
     "REGDB_E_FIRST...REGDB_E_LAST"},
    {0x00040150, 0x0004015F, "REGDB_S_FIRST...REGDB_S_LAST"},
    {static_cast<std::int32_t>(0x80040140u), static_cast<std::int32_t>(0x8004014Fu),
     "VIEW_E_FIRST...VIEW_E_LAST"},
    {0x00040140, 0x0004014F, "VIEW_S_FIRST...VIEW_S_LAST"},
};

// Names of facilities 0 to 4, indexed by the facility field. facilidad_hresult clamps any other
// value to the first or last entry.
constexpr const char* FACILIDADES_HR[] = {"FACILITY_NULL", "FACILITY_RPC", "FACILITY_DISPATCH",
                                          "FACILITY_STORAGE", "FACILITY_ITF"};

// The facility number that marks a code built from a Win32 error, as hresult_de_errno builds it
// with 0x80070000 OR the error. errno_de_hresult converts only codes with this facility.
constexpr std::int32_t FACILIDAD_WIN32 = 7;

// Win32 error codes and the errno value that says the same on this system; the first pair of
// a code or a value wins.
struct Win32_errno {
    // Win32 error number, matched against the low 16 bits of a facility-7 code.
    std::int32_t win32;
    int e;
};

// Scanned from the start in both directions, so duplicates resolve to their first pair. EPERM
// gives Win32 5 and EIO gives 82, but code 0x80070005 gives back EACCES, not EPERM. Codes
// 0x80070050 and 0x800700B7 both give EEXIST, while EEXIST gives 80. Moving or inserting a pair
// can therefore change either conversion.
constexpr Win32_errno WIN32_ERRNO[] = {
    {1, ENOSYS},      {2, ENOENT},       {3, ENOENT},      {4, EMFILE},         {5, EACCES},
    {5, EPERM},       {6, EBADF},        {8, ENOMEM},      {14, ENOMEM},        {17, EXDEV},
    {19, EROFS},      {32, EBUSY},       {80, EEXIST},     {183, EEXIST},       {87, EINVAL},
    {109, EPIPE},     {112, ENOSPC},     {145, ENOTEMPTY}, {206, ENAMETOOLONG}, {267, ENOTDIR},
    {995, ECANCELED}, {1460, ETIMEDOUT}, {21, ENODEV},     {82, EIO},           {30, EIO},
    {29, EIO},
};

// Short LEN texts for the commonest codes, chosen by exact value. Any other code gives null, which
// tells mensaje_hresult to try the errno route and then the named description.
const char* texto_comun(std::int32_t codigo)
{
    // The switch works on the unsigned bit pattern so the case labels can be written as the
    // familiar hexadecimal codes, which would be negative as int32.
    switch (static_cast<std::uint32_t>(codigo)) {
    case 0x00000000u:
        return LEN("La operación se completó correctamente.");
    case 0x80004005u: // E_FAIL
        return LEN("Error no especificado");
    case 0x80004001u: // E_NOTIMPL
        return LEN("No implementado");
    case 0x8007000Eu: // E_OUTOFMEMORY
        return LEN("Memoria insuficiente");
    case 0x80070057u: // E_INVALIDARG
        return LEN("Uno o más argumentos no son válidos");
    case 0x80004002u: // E_NOINTERFACE
        return LEN("No se admite esta interfaz");
    case 0x80004003u: // E_POINTER
        return LEN("Puntero no válido");
    case 0x80070006u: // E_HANDLE
        return LEN("Identificador no válido");
    case 0x80004004u: // E_ABORT
        return LEN("Operación anulada");
    case 0x80070005u: // E_ACCESSDENIED
        return LEN("Acceso denegado.");
    case 0x8000FFFFu: // E_UNEXPECTED
        return LEN("Error irrecuperable");
    case 0x8002000Eu: // DISP_E_BADPARAMCOUNT
        return LEN("Número de argumentos no válido");
    // An unknown member and an unknown name get the same text.
    case 0x80020003u: // DISP_E_MEMBERNOTFOUND
    case 0x80020006u: // DISP_E_UNKNOWNNAME
        return LEN("El objeto no acepta esta propiedad o método");
    case 0x80020005u: // DISP_E_TYPEMISMATCH
        return LEN("No coinciden los tipos");
    case 0x8002000Au: // DISP_E_OVERFLOW
        return LEN("Desbordamiento");
    case 0x80030002u: // STG_E_FILENOTFOUND
        return LEN("No se encontró el archivo");
    // Storage access denied shares the wording of E_ACCESSDENIED.
    case 0x80030005u: // STG_E_ACCESSDENIED
        return LEN("Acceso denegado.");
    case 0x80030070u: // STG_E_MEDIUMFULL
        return LEN("No hay espacio suficiente en el disco.");
    case 0x80040154u: // REGDB_E_CLASSNOTREG
        return LEN("Clase no registrada");
    // Null here is the signal to fall through to the other message sources.
    default:
        return nullptr;
    }
}

} // namespace

// Linear search of the exact-name table, returning the name of the first equal entry, or null.
// Every name is a string literal, so the pointer stays valid for the life of the program.
const char* nombre_hresult(std::int32_t codigo)
{
    for (const Nombre_hr& n : NOMBRES_HR)
        if (n.codigo == codigo)
            return n.nombre;
    return nullptr;
}

// Returns the name of the first span in RANGOS_HR that holds the code, ends included, or null.
// texto_hresult tries the exact name first, so a named code never gets its span. For example,
// 0x80040170 reads as CACHE_E_NOCACHE_UPDATED, while 0x80040175 reads as the CACHE_E span.
const char* rango_hresult(std::int32_t codigo)
{
    for (const Rango_hr& r : RANGOS_HR)
        if (r.primero <= codigo && codigo <= r.ultimo)
            return r.nombre;
    return nullptr;
}

// Returns a facility name by index, with the argument clamped to 0..4: negative values give
// FACILITY_NULL and values above 4 give FACILITY_ITF. texto_hresult passes the 13-bit facility
// field, which is never negative, so only the upper clamp can apply there.
const char* facilidad_hresult(std::int32_t facilidad)
{
    if (facilidad < 0)
        return FACILIDADES_HR[0];
    if (facilidad > 4)
        return FACILIDADES_HR[4];
    return FACILIDADES_HR[facilidad];
}

// Builds a one-line description of any code: its exact name, else its span, else its severity
// (taken from the sign) and facility name. Each form ends with the code as eight hexadecimal
// digits after a dollar sign. For example, 0x80040005 reads "OLE_E_NOTRUNNING ($80040005)".
const char* texto_hresult(std::int32_t codigo)
{
    // 160 bytes is well above the longest text these tables produce, and snprintf truncates rather
    // than overruns if a name grows.
    char buf[160];
    // The unsigned long copy matches the %lX conversion and prints the bit pattern, so negative
    // codes appear as 8xxxxxxx rather than with a minus sign.
    const unsigned long c = static_cast<std::uint32_t>(codigo);
    // In the last form, (c >> 16) & 0x1FFF takes bits 16 to 28, the facility field. 0x80030200 has
    // no name and lies in no span, its facility is 3, so it reads "severo: SEVERITY_ERROR,
    // facilidad: FACILITY_STORAGE ($80030200)".
    if (const char* n = nombre_hresult(codigo))
        std::snprintf(buf, sizeof buf, "%s ($%08lX)", n, c);
    else if (const char* r = rango_hresult(codigo))
        std::snprintf(buf, sizeof buf, "rango: %s ($%08lX)", r, c);
    else
        std::snprintf(buf, sizeof buf, "severo: %s, facilidad: %s ($%08lX)",
                      codigo < 0 ? "SEVERITY_ERROR" : "SEVERITY_SUCCESS",
                      facilidad_hresult(static_cast<std::int32_t>((c >> 16) & 0x1FFF)), c);
    // The local buffer is handed to texto_temporal and that call's result is returned, so the
    // caller never gets a pointer into this function's stack frame.
    return texto_temporal(buf);
}

// Returns the best message for a code, in three steps: a fixed LEN text, then the system text of
// the errno behind a Win32-facility code, then the named description from texto_hresult. For
// example, 0x80070002 has no fixed text but has facility 7 and low bits 2, so it gives
// texto_error_sistema(ENOENT).
const char* mensaje_hresult(std::int32_t codigo)
{
    // Fixed texts win even over a matching errno, so 0x80070005 keeps the E_ACCESSDENIED wording
    // instead of the EACCES system text.
    if (const char* t = texto_comun(codigo))
        return texto_temporal(t);
    // errno_de_hresult returns 0 for success codes, for other facilities and for Win32 numbers not
    // in the table, and 0 sends the code on to texto_hresult.
    if (const int e = errno_de_hresult(codigo))
        return texto_error_sistema(e);
    return texto_hresult(codigo);
}

// Builds a Win32-facility error code from an errno value: 0x80070000 OR the first Win32 number
// paired with it. ENOENT gives 0x80070002 and EEXIST gives 0x80070050. An errno value not in the
// table gives E_FAIL.
std::int32_t hresult_de_errno(int e)
{
    for (const Win32_errno& w : WIN32_ERRNO)
        if (w.e == e)
            return static_cast<std::int32_t>(0x80070000u | static_cast<std::uint32_t>(w.win32));
    // Also reached for 0, since no pair holds errno 0.
    return static_cast<std::int32_t>(0x80004005u); // E_FAIL
}

// Returns the errno behind a failure code of facility 7, found by the code's low 16 bits, or 0.
// Success codes and other facilities give 0 at once: 0x00070002 and 0x80030002 both give 0, while
// 0x80070002 gives ENOENT.
int errno_de_hresult(std::int32_t codigo)
{
    const std::uint32_t c = static_cast<std::uint32_t>(codigo);
    // The sign test reads the severity bit, and the facility is the 13 bits above the low 16.
    if (codigo >= 0 || ((c >> 16) & 0x1FFF) != FACILIDAD_WIN32)
        return 0;
    for (const Win32_errno& w : WIN32_ERRNO)
        if (static_cast<std::uint32_t>(w.win32) == (c & 0xFFFF))
            return w.e;
    return 0;
}

// Reports a code as a general OLE failure: the LEN heading, CR LF, then mensaje_hresult's text.
// The report goes through error_mensaje, and its result is returned.
int error_ole(std::int32_t codigo)
{
    return error_mensaje("%s\r\n%s", LEN("general de OLE"), mensaje_hresult(codigo));
}

// Reports a COM exception: a header with the code in lowercase hexadecimal and its message, then
// an "Origen" line when the source is set and a "Causa" line when the description is set. Returns
// the code's offset within 0x80040200..0x8004FFFF, else 0, whichever branch made the report.
int error_com(const Cerror_com& x)
{
    char buf[256];
    const unsigned long c = static_cast<std::uint32_t>(x.codigo);
    // snprintf keeps at most 255 characters of the header; a longer message is cut there, and the
    // optional lines still follow it.
    const int n = std::snprintf(buf, sizeof buf, "OLE: (%08lx) %s", c, mensaje_hresult(x.codigo));
    // A negative count means formatting failed and buf is not used. The same format then goes
    // straight to error_mensaje, without the source and description lines.
    if (n < 0)
        error_mensaje("OLE: (%08lx) %s", c, mensaje_hresult(x.codigo));
    else {
        // The header moves into a std::string so the optional lines can grow past the buffer's
        // size.
        std::string t = buf;
        if (!x.fuente.empty())
            t += "\n" + std::string(LEN("Origen: ")) + x.fuente;
        if (!x.descripcion.empty())
            t += "\n" + std::string(LEN("Causa:  ")) + x.descripcion;
        error_pon(t.c_str());
    }
    // The dispatch error number of the exception (WCode).
    if (c >= 0x80040200u && c <= 0x8004FFFFu)
        return static_cast<int>(c - 0x80040200u);
    // Reached for codes outside the dispatch span, such as 0x80040100 or any success code.
    // 0x80040205 would have returned 5 above.
    return 0;
}
