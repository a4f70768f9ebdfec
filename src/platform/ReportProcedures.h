#pragma once
// Our own versions of the stored procedures the reports rely on, for the
// embedded database (the shop's server has its own).
//
// sp_GetStockPeriodicAnalyzer 'from', 'to' fills rptStockPeriodicAnalyzer
// (which the caller empties first) with one row per item and sales point:
//   OpeningQty  the stock before the first day,
//   InQty       taken in during the range: purchases, opening stock and
//               sales returns,
//   OutQty      given out during the range: sales, purchase returns and
//               damaged stock,
//   StockQty    the stock at the end of the last day
//               (OpeningQty + InQty - OutQty).
// Stock an item holds beyond its recorded purchase and opening-stock lines
// (Item_Master.StockIn - Stockout less those lines) counts as stock held
// before any recorded movement, at the first sales point. Every item has at
// least one row (with zeros when nothing moved), so that minus and zero stock
// show as well. The dates may be written dd/MMM/yyyy (the program's short
// date), yyyy-MM-dd, or dd/MM/yyyy.
#include <QDate>
#include <QString>

// Registers the procedures with the database layer (repeated calls are
// harmless). The report window calls it when it starts; every report
// control does too.
void registerReportProcedures();

// The date a procedure argument stands for (invalid when it is none).
QDate procedureDate(const QString& text);
