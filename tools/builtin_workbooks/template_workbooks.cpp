#include "template_workbooks.h"

namespace {

// "FORP-QP" from "forp" and a suffix.
WStr formNumber(const WStr& account, const WStr& suffix) {
    WStr upper = account;
    for (char16_t& c : upper) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return upper + suffix;
}

// One header field: its label (Chinese, and the English template's form)
// and its cell; the value goes into the cell to its right.
struct HeaderLabel {
    const char16_t* zh;
    const char16_t* en;
    int32_t row;
    int32_t col;
};

// The labels of the header block. Each is found by containment, row by row,
// so no label text holds another's word before it; "发货日" stands alone in
// its cell, since reopening a shipment looks the ship date up by that exact
// text. "体", "件" and "重" (the volume, pieces and weight figures) are found
// by one character.
constexpr HeaderLabel kUnitLoadLabels[] = {
    {u"发票号：", u"发票号 Invoice No.:", 2, 1},        {u"发货周：", u"发货周 Week:", 2, 3},
    {u"客户单号：", u"客户单号 Customer PO:", 3, 1},    {u"发货日", u"发货日", 3, 3},
    {u"船公司：", u"船公司 Shipping line:", 4, 1},      {u"目的港：", u"目的港 Destination:", 4, 3},
    {u"批次号：", u"批次号 Batch No.:", 5, 1},          {u"体积(m3)：", u"体积 Volume (m3):", 5, 3},
    {u"提单号：", u"提单号 B/L No.:", 6, 1},            {u"件数：", u"件数 Pieces:", 6, 3},
    {u"箱号：", u"箱号 Container No.:", 7, 1},          {u"毛重(kg)：", u"毛重 Gross weight (kg):", 7, 3},
    {u"铅封号：", u"铅封号 Seal No.:", 8, 1},           {u"出单人：", u"出单人 Issued by:", 8, 3},
    {u"复核人：", u"复核人 Checked by:", 9, 1},         {u"制单人：", u"制单人 Prepared by:", 11, 1},
};

// The H7 plan's table starts at its product row 3, so its header block
// takes rows 0 to 2: row 0 right of the title, rows 1 and 2 left of the plan
// picture (which covers columns 6 on from row 1) and, for the fields printed
// least, beside the table under the picture's edge.
constexpr HeaderLabel kH7Labels[] = {
    {u"发货周：", nullptr, 0, 2},   {u"发货日", nullptr, 0, 4},     {u"目的港：", nullptr, 0, 6},
    {u"体积(m3)：", nullptr, 0, 8}, {u"制单人：", nullptr, 1, 0},   {u"发票号：", nullptr, 1, 2},
    {u"客户单号：", nullptr, 1, 4}, {u"船公司：", nullptr, 2, 0},   {u"批次号：", nullptr, 2, 2},
    {u"箱号：", nullptr, 2, 4},     {u"提单号：", nullptr, 1, 7},   {u"铅封号：", nullptr, 1, 9},
    {u"出单人：", nullptr, 2, 7},   {u"复核人：", nullptr, 2, 9},   {u"件数：", nullptr, 0, 10},
    {u"毛重(kg)：", nullptr, 3, 9},
};

// Rows of one printed page; rows 0 to 52 are 13.5 points high (the title row
// taller), so the first page ends at row 52 and the share QR symbol fits the
// rows it is given at the bottom.
constexpr int32_t kPageRows = 53;
constexpr double kRowHeight = 13.5;

// The first page of the printed load plan: the title, the header labels
// (each value goes into the cell right of its label), the cargo table in
// columns 1 to 4 (number and name merged over columns 1 and 2, then units and
// pieces) from row 13 (H7: from its product row 3), and the plan picture from
// column 6. Rows 44 to 52 of the table columns stay free for the share QR.
SheetSpec loadPlanSheet(const WStr& form, bool english, bool h7) {
    SheetSpec sheet(u"装箱图");
    const CellFormat title{1, 1, false, 16};
    const CellFormat label{1, 1, false, 0};
    const CellFormat table{2, 1, true, 10};
    sheet.put(0, 0, english ? u"Load Plan for" : u"装箱图");
    sheet.format({0, 0, 0, 0}, title);
    int32_t firstTableRow = 13;
    if (h7) {
        for (const HeaderLabel& l : kH7Labels) sheet.put(l.row, l.col, l.zh);
        sheet.format({0, 0, 2, 10}, label);
        sheet.format({1, 2, 0, 10}, label);
        sheet.put(3, 6, u"单据编号：" + form);
        firstTableRow = 3;
        sheet.put(3, 1, u"产品名称 Product");
    } else {
        sheet.put(1, 1, (english ? u"单据编号 Form No.: " : u"单据编号：") + form);
        for (const HeaderLabel& l : kUnitLoadLabels) sheet.put(l.row, l.col, english ? l.en : l.zh);
        sheet.format({1, 11, 1, 4}, label);
        // The table's header row.
        sheet.put(12, 1, english ? u"No. / Name" : u"序号 / 品名");
        sheet.put(12, 3, english ? u"UL" : u"托数");
        sheet.put(12, 4, english ? u"PCS" : u"件数");
        sheet.format({12, 12, 1, 4}, table);
        sheet.merge({12, 12, 1, 2});
    }
    // Table rows up to 43 (row 13 carries the style that rows moved to page 2
    // take on), each with number and name merged.
    sheet.format({firstTableRow, 43, 1, 4}, table);
    for (int32_t r = firstTableRow; r <= 43; ++r) sheet.merge({r, r, 1, 2});

    sheet.width(0, h7 ? 10 : 3);
    sheet.width(1, 8);
    sheet.width(2, 26);
    sheet.width(3, 12);
    sheet.width(4, 12);
    sheet.width(5, h7 ? 10 : 2);
    sheet.height(0, 21);
    for (int32_t r = 1; r < kPageRows; ++r) sheet.height(r, kRowHeight);
    sheet.fitToPageWidth = true;
    return sheet;
}

// The saved orders table of a shipment workbook: its standard columns.
SheetSpec ordersSheet() {
    SheetSpec sheet(u"orders");
    sheet.putRow(0, {u"Art_No", u"Rcv", u"ERcv", u"PM_Code", u"Bal_Qty", u"Bal_UL", u"Orig_Date", u"Rcv_Date",
                     u"Need_Dsp_Date", u"Price", u"Order", u"Order_Seq", u"Csm_No", u"CsmPlanDate",
                     u"SavedOrderSynthetic"});
    return sheet;
}

}  // namespace

WorkbookSpec unitLoadShipmentTemplate(const WStr& account, bool english) {
    WorkbookSpec book;
    book.sheets.push_back(loadPlanSheet(formNumber(account, english ? u"-QP-EN" : u"-QP"), english, false));
    book.sheets.emplace_back(u"data");
    SheetSpec artnos(u"artnos");
    artnos.put(0, 0, u"序号");
    book.sheets.push_back(artnos);
    book.sheets.push_back(ordersSheet());
    return book;
}

WorkbookSpec h7ShipmentTemplate() {
    WorkbookSpec book;
    book.sheets.push_back(loadPlanSheet(u"H7-QP", false, true));
    book.sheets.emplace_back(u"数据");
    return book;
}

WorkbookSpec shipmentPlanTemplate(const WStr& account, const WStr& title) {
    // Two article rows (2 and 3); the plan inserts rows for more articles, so
    // the receiver row and the labels below move down with them. Container
    // columns start at column 3.
    SheetSpec sheet(u"发货计划");
    const CellFormat centred{2, 1, true, 10};
    sheet.put(0, 1, title);
    sheet.format({0, 0, 1, 1}, {1, 1, false, 14});
    sheet.put(0, 3, u"单据编号：" + formNumber(account, u"-DP"));
    sheet.put(1, 1, u"货号");
    sheet.put(1, 2, u"中文简称");
    sheet.put(4, 1, u"收货方");
    const char16_t* const labels[] = {u"总件数",    u"净体积", u"收货方港口限重", u"货重",        u"重量装载率",
                                      u"OTD",       u"内销/外销", u"DateOrig 范围", u"箱数合计"};
    int32_t row = 5;
    for (const char16_t* label : labels) sheet.put(row++, 1, label);
    sheet.format({1, 13, 1, 4}, centred);
    for (int32_t r = 4; r <= 13; ++r) sheet.merge({r, r, 1, 2});
    sheet.width(0, 2);
    sheet.width(1, 10);
    sheet.width(2, 16);
    sheet.width(3, 12);
    sheet.width(4, 12);
    WorkbookSpec book;
    book.sheets.push_back(sheet);
    return book;
}
