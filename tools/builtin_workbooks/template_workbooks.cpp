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

// The first page of the printed load plan: the title, the header labels
// (each value goes into the cell right of its label), the cargo table from
// row 13 in columns 1 to 4 (number and name merged over columns 1 and 2,
// then units and pieces), and the plan picture from column 6.
SheetSpec loadPlanSheet(const WStr& form, bool english, bool h7) {
    SheetSpec sheet(u"装箱图");
    const CellFormat title{1, 1, false, 16};
    const CellFormat label{1, 1, false, 0};
    const CellFormat table{2, 1, true, 10};
    sheet.put(0, 0, english ? u"Load Plan for" : u"装箱图");
    sheet.format({0, 0, 0, 0}, title);
    sheet.put(1, 1, (english ? u"单据编号 Form No.: " : u"单据编号：") + form);
    // (label, label) pairs for the columns 1 and 3 of rows 2 to 9.
    const char16_t* const labels[][2][2] = {
        {{u"发票号：", u"发票号 Invoice No.:"}, {u"发货周：", u"发货周 Week:"}},
        {{u"客户订单号：", u"客户订单号 Customer PO:"}, {u"发货日：", u"发货日 Ship date:"}},
        {{u"船公司：", u"船公司 Shipping line:"}, {u"目的港：", u"目的港 Destination:"}},
        {{u"批次号：", u"批次号 Batch No.:"}, {u"体积(m3)：", u"体积 Volume (m3):"}},
        {{u"提单号：", u"提单号 B/L No.:"}, {u"件数：", u"件数 Pieces:"}},
        {{u"箱号：", u"箱号 Container No.:"}, {u"毛重(kg)：", u"毛重 Gross weight (kg):"}},
        {{u"铅封号：", u"铅封号 Seal No.:"}, {u"出单人：", u"出单人 Issued by:"}},
        {{u"复核人：", u"复核人 Checked by:"}, {nullptr, nullptr}},
    };
    int32_t row = 2;
    for (const auto& pair : labels) {
        for (int side = 0; side < 2; ++side) {
            const char16_t* text = pair[side][english ? 1 : 0];
            if (text != nullptr) sheet.put(row, 1 + 2 * side, text);
        }
        ++row;
    }
    sheet.put(11, 1, english ? u"制单人 Prepared by:" : u"制单人：");
    sheet.format({1, 11, 1, 4}, label);

    // Cargo table: the header in row 12, the lines from row 13 on the first
    // page (rows 44 to 52 are kept for the share QR symbol when it is printed).
    sheet.put(12, 1, english ? u"No. / Name" : u"序号 / 品名");
    sheet.put(12, 3, english ? u"UL" : u"托数");
    sheet.put(12, 4, english ? u"PCS" : u"件数");
    if (h7) sheet.put(13, 1, u"产品名称 Product");
    sheet.format({12, 43, 1, 4}, table);
    for (int32_t r = 12; r <= 43; ++r) sheet.merge({r, r, 1, 2});

    sheet.width(0, 3);
    sheet.width(1, 8);
    sheet.width(2, 26);
    sheet.width(3, 12);
    sheet.width(4, 12);
    sheet.width(5, 2);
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
