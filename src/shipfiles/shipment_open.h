#pragma once
// Opening a saved shipment workbook (".mrwd.xlsx", legacy ".mrwd.xls") into
// an existing Shipment: openShipment chooses the reader by the account's
// edition family (G7 shipment files and J7 pallet files have readers of
// their own, shipfiles/g7_j7_open.h), checks the file before anything of the
// load changes, compares the saved articles and container with the current
// master data, reads the load, restores the saved orders and order context
// (shipfiles/order_context_restore.h), rebuilds the light requests and the
// undo baseline. The unit-load and H7 families share one workbook layout.
//
// Outcome: openShipment answers true when the shipment holds the file's
// plan (shipment.openWarning may then hold remarks, lines joined by "\n"),
// false with shipment.openError holding one sentence in the profile's UI
// language. A blocked file leaves the load as it was. Strict order-context
// failures and a manifest of the retired length lattice throw
// std::runtime_error; a malformed G7 payload throws the JSON reader's
// exception. The callers run the open inside their own guards.
//
// Main thread only: the open reads and extends process-wide masters
// (articles, containers, receivers, order sheets and cuts) without locks.
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "workbook/exl_ref.h"

struct Shipment;

// The caller's order choice and confirmation; a zeroed record is the plain
// open.
struct ShipmentOpenOptions {
    // 0 default: the saved orders; 1 replacement: the order context comes
    // from newOrders instead; 2 ignore: the loading plan without orders.
    int32_t orderChoice = 0;
    ExlRef newOrders;  // read only when orderChoice is 1
    // 1: the caller has confirmed opening with the saved orders.
    int32_t savedChoice = 0;

    // A strict open treats every defect of the saved order context as an
    // error.
    bool qStrict() const { return orderChoice == 1 || savedChoice == 1; }
};

// The pre-open check of a unit-load or H7 file.
struct ShipmentFileCheck {
    int32_t dataSheet = -1;        // index of the data sheet; -1 none found
    bool qHasSavedOrders = false;  // the file carries saved orders
    WStr error;                    // blocks the open; empty when it may be opened
    WStr orderContextError;        // an invalid saved order-context marker; blocks a strict open only
};

// The names a data sheet is sought by, tried in order (a sheet qualifies
// when its name contains the candidate): "data" then "数据" for the H7 and
// J7 families, "data" alone for the others.
std::vector<WStr> shipmentDataSheetNames();

// Checks a unit-load or H7 shipment workbook before it is opened: readable,
// a supported data format version (unit-load manifests), a data sheet, and
// whether it carries saved orders. Logs every blocking message as
// "Shipment open blocked: " and the message; never changes a shipment.
ShipmentFileCheck checkShipmentFile(const WStr& path);

// The shipment's open error, then the file as given, in the profile's UI
// language: "文件：" + path after a Chinese error, " File: " + path after an
// English one.
WStr shipmentOpenFailureText(const WStr& path, const WStr& openError);
// The one error line of a command whose shipment did not open: "[VuziCli] "
// and shipmentOpenFailureText. No line end.
WStr shipmentOpenFailureLine(const WStr& path, const WStr& openError);

// Loads the saved workbook at path into the shipment (the outcomes are
// told above). The one-argument form is the plain open.
bool openShipment(Shipment& shipment, const WStr& path, const ShipmentOpenOptions& options);
bool openShipment(Shipment& shipment, const WStr& path);
// The plain open as a command runs it, so that every failure names the
// file: the outcomes of openShipment, except that a standard exception of the
// open (a payload, count or saved order context that cannot be read) leaves
// as std::runtime_error whose text is shipmentOpenFailureText of the path and
// the exception's own text, which a command's guard prints after
// "[VuziCli] ". A text that names the path already ("Section index out of
// range in <path>: <value>") leaves as it came. Other exceptions pass
// unchanged.
bool openShipmentNamingFile(Shipment& shipment, const WStr& path);
// The open of a command that ends with 4 when its shipment does not open:
// empty when it opened, else its one error line without a line end
// (shipmentOpenFailureLine of a refused file, "[VuziCli] " and the text of
// an open that threw a standard exception). Other exceptions pass unchanged.
WStr openShipmentOrFailureLine(Shipment& shipment, const WStr& path);
// Appends the text to the shipment's openWarning (after "\n" when not
// empty) and logs "Shipment open warning: " and the text.
void addOpenWarning(Shipment& shipment, const WStr& text);
