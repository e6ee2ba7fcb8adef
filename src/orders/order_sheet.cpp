#include "orders/order_sheet.h"

OrderSheet thePlanOrderSheet;
OrderSheet theDefaultOrderSheet;
