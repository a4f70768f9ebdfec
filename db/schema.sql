-- Shop database: tables, views and indexes (SQLite dialect).
--
-- This file is run by the sqlite3 shell and also statement by statement through
-- the SQLite ODBC driver, so it holds plain statements only, each ending with a
-- semicolon at the end of its line, and comments carry no semicolons, question
-- marks, braces or apostrophes.
--
-- Column order.  Many tables are written by INSERT statements without a column
-- list.  Their columns stand here in exactly the order of the values those
-- statements give, and such a table has no column beyond them (no surrogate id).
-- Positions the program never names carry a descriptive name and a comment.
--
-- Letter case.  The shop compares text the way its SQL Server does, without
-- regard to letter case: every text column is declared COLLATE NOCASE, so that
-- equality, ORDER BY, LIKE prefix searches and the indexes on these columns
-- ignore case.  The one exception is the password (upassword), compared exactly.
--
-- Numbers.  Keys, codes and flags are INTEGER, amounts, rates and quantities are
-- NUMERIC.  With these affinities a quoted number such as 3 in quotes is stored
-- and compared as the number 3, as the program writes several keys that way.
--
-- Dates and times.  Dates are stored as ISO text yyyy-MM-dd (columns of type
-- DATE), times of day as HH:mm:ss (columns of type TIME), so that text order is
-- date order and BETWEEN works.  The ODBC driver reports these columns as date
-- and time types.
--
-- Keys.  Every new key is the maximum of its column plus one, so each key and
-- each numbering column has an index (an INTEGER PRIMARY KEY serves as its own).

-- ---------------------------------------------------------------------------
-- Reference tables: users, sales points, payment modes, tax row
-- ---------------------------------------------------------------------------

-- Users.  The report window lists the second column as the name.
CREATE TABLE App_UserManagement (
    id          INTEGER PRIMARY KEY,            -- user id, stamped as UserID on shifts, bills and entries
    uname       TEXT COLLATE NOCASE NOT NULL,   -- login name
    upassword   TEXT,                           -- password, plain text, compared exactly
    username    TEXT COLLATE NOCASE,            -- display name
    UType       INTEGER                         -- user type, 1 = administrator
);
CREATE UNIQUE INDEX ix_App_UserManagement_uname ON App_UserManagement (uname);
CREATE INDEX ix_App_UserManagement_username ON App_UserManagement (username);

-- Sales points (shop locations).
CREATE TABLE App_WarehouseMaster (
    warehouseid INTEGER PRIMARY KEY,            -- sales point id, the Wid of bill lines
    name        TEXT COLLATE NOCASE             -- sales point name
);
CREATE INDEX ix_App_WarehouseMaster_name ON App_WarehouseMaster (name);

-- Payment modes.  Pay code 1 is cash.
CREATE TABLE POS_PaymentModes (
    PayCode     INTEGER PRIMARY KEY,            -- stored in the Payment column of bills, holds and returns
    PayType     TEXT COLLATE NOCASE             -- name shown to the cashier
);
CREATE INDEX ix_POS_PaymentModes_PayType ON POS_PaymentModes (PayType);

-- Tax settings.  The program reads the row with Tax_ID 1 only.
CREATE TABLE App_Tax_Master (
    Tax_ID          INTEGER PRIMARY KEY,
    Tax_Percentage  NUMERIC,                    -- VAT rate in per cent
    VAT_NO          TEXT COLLATE NOCASE,        -- the shop VAT registration number
    Tax_COMPANY     TEXT COLLATE NOCASE         -- seller name printed in the receipt QR code
);

-- ---------------------------------------------------------------------------
-- Till shifts and closings
-- ---------------------------------------------------------------------------

-- Till shifts.  Written by the till opening with 10 values.  An open shift is a
-- row with the user, the till and Closed = 0.
CREATE TABLE POS_OpeningCash (
    EntryID         INTEGER PRIMARY KEY,        -- shift id
    TillID          TEXT COLLATE NOCASE,        -- till id (first five characters of the computer name)
    UserID          INTEGER,                    -- user id (written quoted)
    EntryDate       DATE,                       -- open date
    EntryTime       TIME,                       -- open time of day (unnamed by the program)
    DropAmount      NUMERIC,                    -- opening (drop) amount (unnamed by the program)
    PayoutAmount    NUMERIC,                    -- payout amount (unnamed by the program)
    BalanceAmount   NUMERIC,                    -- balance amount typed by the cashier (unnamed by the program)
    Closed          INTEGER DEFAULT 0,          -- 0 open, 1 closed by the till closing
    StatusFlag      INTEGER DEFAULT 1           -- always 1 (unnamed by the program)
);
CREATE INDEX ix_POS_OpeningCash_till ON POS_OpeningCash (TillID, Closed);
CREATE INDEX ix_POS_OpeningCash_user ON POS_OpeningCash (UserID, TillID, Closed);

-- Till closings.  Written with 7 values.
CREATE TABLE POS_ClosingCash (
    entryID         INTEGER PRIMARY KEY,        -- closing id
    OpenEntryID     INTEGER,                    -- EntryID of the shift open at the closing, 0 when none (unnamed)
    TillID          TEXT COLLATE NOCASE,        -- till id (unnamed by the program)
    UserID          INTEGER,                    -- user id (unnamed by the program)
    CloseDate       DATE,                       -- close date (unnamed by the program)
    CloseTime       TIME,                       -- close time of day (unnamed by the program)
    StatusFlag      INTEGER DEFAULT 1           -- always 1 (unnamed by the program)
);
CREATE INDEX ix_POS_ClosingCash_user ON POS_ClosingCash (UserID, TillID);

-- Counted amounts of a closing, one row per payment mode.  Written with 5
-- values, none of them named by the program.
CREATE TABLE POS_ClosingCashDetails (
    ClosingID       INTEGER,                    -- POS_ClosingCash.entryID
    PayCode         INTEGER,                    -- payment mode code
    PayType         TEXT COLLATE NOCASE,        -- payment mode name
    ActualAmount    NUMERIC,                    -- amount counted by the cashier
    StatusFlag      INTEGER DEFAULT 1           -- always 1
);
CREATE INDEX ix_POS_ClosingCashDetails_closing ON POS_ClosingCashDetails (ClosingID);

-- ---------------------------------------------------------------------------
-- Ledger accounts and vouchers
-- ---------------------------------------------------------------------------

-- Ledger accounts.  Written by createLedger with 12 values.  The shop keeps its
-- own accounts at fixed ids: 1 cash, 3 purchases, 14 discount received.
CREATE TABLE AC_SubGroups (
    Ledgerid        INTEGER PRIMARY KEY,        -- ledger id (16-bit)
    subgroupname    TEXT COLLATE NOCASE,        -- ledger name
    GroupID         INTEGER,                    -- account group: 3 customers, 4 suppliers (unnamed by the program)
    opening         NUMERIC DEFAULT 0,          -- opening balance
    AccountCode     INTEGER,                    -- account code: 9 customers, 10 suppliers (unnamed by the program)
    PartyFlag       INTEGER,                    -- 0 customers, 1 suppliers (unnamed by the program)
    ReservedFlag    INTEGER DEFAULT 0,          -- always 0 (unnamed by the program)
    currentbalance  NUMERIC DEFAULT 0,          -- current balance, kept equal to the opening balance
    vno             INTEGER DEFAULT 0,          -- voucher number carried over by createLedger
    OpenDate        DATE,                       -- date the account was opened (unnamed by the program)
    StatusFlag      INTEGER DEFAULT 1,          -- always 1 (unnamed by the program)
    wid             INTEGER                     -- sales point of the account
);
CREATE INDEX ix_AC_SubGroups_name ON AC_SubGroups (subgroupname);

-- Opening balance of a ledger account per sales point.  Written with 6 values
-- by the customer and supplier masters.
CREATE TABLE AC_SubGroupDetails (
    LedgerId        INTEGER,                    -- AC_SubGroups.Ledgerid
    OpenAmount      NUMERIC,                    -- opening balance
    hdebit          INTEGER,                    -- 1 debit balance, 0 credit balance
    wid             INTEGER,                    -- sales point
    OpenDate        DATE,                       -- opening date
    Vno             INTEGER                     -- voucher number of the opening voucher, or 0
);
CREATE INDEX ix_AC_SubGroupDetails_ledger ON AC_SubGroupDetails (LedgerId, wid);

-- Vouchers: an amount moved from the debited ledger ByAspect to the credited
-- ledger ToAspect.  Written by postVoucher with a column list.
CREATE TABLE AC_Voucher (
    Vno             INTEGER PRIMARY KEY,        -- voucher number
    VDate           DATE,                       -- voucher date
    ByAspect        INTEGER,                    -- debited ledger, 0 for none
    ToAspect        INTEGER,                    -- credited ledger, 0 for none
    Amount          NUMERIC,
    Narration       TEXT COLLATE NOCASE,
    vType           TEXT COLLATE NOCASE,        -- PURCHASE, or @ for opening balances
    TransNo         INTEGER,                    -- groups the vouchers of one purchase or opening balance
    UVNo            TEXT COLLATE NOCASE,        -- always @
    wid             INTEGER,                    -- sales point
    wid1            INTEGER                     -- second sales point
);
CREATE INDEX ix_AC_Voucher_TransNo ON AC_Voucher (TransNo);
CREATE INDEX ix_AC_Voucher_ByAspect ON AC_Voucher (ByAspect);
CREATE INDEX ix_AC_Voucher_ToAspect ON AC_Voucher (ToAspect);

-- ---------------------------------------------------------------------------
-- Item catalogue
-- ---------------------------------------------------------------------------

-- Units of measure.
CREATE TABLE Item_UOM_Master (
    UOM_ID          INTEGER PRIMARY KEY,        -- unit id, held in Item_Master.UOMCode
    UOM_CODE        TEXT COLLATE NOCASE         -- unit code shown and typed (up to 6 characters)
);
CREATE INDEX ix_Item_UOM_Master_code ON Item_UOM_Master (UOM_CODE);

-- Sub-departments with their department and line of business.
CREATE TABLE Item_SubDepartment (
    subdeptid       INTEGER PRIMARY KEY,        -- sub-department id
    SubDepartment   TEXT COLLATE NOCASE,        -- sub-department name
    deptid          INTEGER,                    -- department id
    lobid           INTEGER                     -- line of business id
);
CREATE INDEX ix_Item_SubDepartment_name ON Item_SubDepartment (SubDepartment);

-- Item groups (merchandise categories).  Written with 6 values by the item
-- group window and by the item master.  The group name is MerchandizeCategory
-- (the duplicate-code message of the group window shows it).
CREATE TABLE Item_MerchandizeCategory (
    MCID                INTEGER PRIMARY KEY,    -- group id
    MC_Code             TEXT COLLATE NOCASE,    -- group code lob-dept-subdept-number (a bare number for groups made by the item master)
    SubDept_ID          INTEGER,                -- sub-department of the group
    MerchandizeCategory TEXT COLLATE NOCASE,    -- group name, unique by use
    description         TEXT COLLATE NOCASE,    -- group description
    StatusFlag          INTEGER DEFAULT 1       -- always 1 (unnamed by the program)
);
CREATE INDEX ix_Item_MerchandizeCategory_code ON Item_MerchandizeCategory (MC_Code);
CREATE INDEX ix_Item_MerchandizeCategory_name ON Item_MerchandizeCategory (MerchandizeCategory);
CREATE INDEX ix_Item_MerchandizeCategory_subdept ON Item_MerchandizeCategory (SubDept_ID);

-- Items.  Written by the item master with 16 values.  SalesRate includes VAT.
-- StockIn is raised by purchases and opening stock, Stockout is never changed.
CREATE TABLE Item_Master (
    itemid          INTEGER PRIMARY KEY,        -- item id
    itemcode        TEXT COLLATE NOCASE,        -- item (style) code
    itemname        TEXT COLLATE NOCASE,        -- English name, unique by use
    itemnameArabic  TEXT COLLATE NOCASE,        -- Arabic name
    SubDeptID       INTEGER,                    -- sub-department of the group, or 1 (unnamed by the program)
    MCId            INTEGER,                    -- group, Item_MerchandizeCategory.MCID
    CostRate        NUMERIC DEFAULT 0,          -- cost price
    SalesRate       NUMERIC DEFAULT 0,          -- sales price including VAT
    UOMCode         INTEGER DEFAULT 1,          -- unit, Item_UOM_Master.UOM_ID
    ActiveFlag      INTEGER DEFAULT 1,          -- always 1 (unnamed by the program)
    CreatedBy       INTEGER,                    -- id of the user who created the item (unnamed by the program)
    CreatedDate     DATE,                       -- creation date (unnamed by the program)
    StockIn         NUMERIC DEFAULT 0,          -- quantity taken into stock
    Stockout        NUMERIC DEFAULT 0,          -- quantity taken out of stock
    EAN_Code        TEXT COLLATE NOCASE,        -- barcode
    StatusFlag      INTEGER DEFAULT 1           -- always 1 (unnamed by the program)
);
CREATE INDEX ix_Item_Master_itemcode ON Item_Master (itemcode);
CREATE INDEX ix_Item_Master_itemname ON Item_Master (itemname);
CREATE INDEX ix_Item_Master_EAN_Code ON Item_Master (EAN_Code);
CREATE INDEX ix_Item_Master_MCId ON Item_Master (MCId, itemname);
CREATE INDEX ix_Item_Master_SalesRate ON Item_Master (SalesRate);

-- Stock per item, barcode and sales point.  The program never inserts rows:
-- sales lower ItemQty, returns raise it, and it may go below zero.
CREATE TABLE Item_Stock (
    Item_ID         INTEGER,                    -- Item_Master.itemid
    barcode_no      TEXT COLLATE NOCASE,        -- barcode
    ItemQty         NUMERIC DEFAULT 0,          -- quantity in stock
    WarehouseID     INTEGER DEFAULT 1,          -- sales point
    ExpDate         DATE                        -- expiry date, when the goods have one
);
CREATE INDEX ix_Item_Stock_item ON Item_Stock (Item_ID, barcode_no);
CREATE INDEX ix_Item_Stock_barcode ON Item_Stock (barcode_no);

-- Promotions by style code.  An item with a row here is never folded into an
-- earlier bill line.
CREATE TABLE Promotions (
    stylecode       TEXT COLLATE NOCASE,        -- Item_Master.itemcode
    Percentage      NUMERIC,
    PromotionTypeID INTEGER
);
CREATE INDEX ix_Promotions_stylecode ON Promotions (stylecode);

-- ---------------------------------------------------------------------------
-- Sales, held bills
-- ---------------------------------------------------------------------------

-- Sale headers.  Written by Tender with 22 values.
CREATE TABLE POS_ItemSale (
    SalesId         INTEGER PRIMARY KEY,        -- bill id
    InvNo           INTEGER,                    -- invoice number printed and searched for
    InvDate         DATE,
    custcode        INTEGER,                    -- POS_CustomerMaster.custcode, 1 = cash customer
    custname        TEXT COLLATE NOCASE,
    TillID          TEXT COLLATE NOCASE,
    UserID          INTEGER,
    Payment         INTEGER,                    -- pay code (written quoted, compared as a number)
    TotItems        NUMERIC,
    TotQty          NUMERIC,
    GrosAmount      NUMERIC,                    -- amount without VAT, before the discount
    VatAmount       NUMERIC,                    -- VAT before the discount
    NetAmount       NUMERIC,                    -- amount due after the cash discount
    CashDiscound    NUMERIC,
    AmountRecieved  NUMERIC,                    -- cash part
    BalanceAmount   NUMERIC,
    Cardamount      NUMERIC,                    -- card part
    AmountInWords   TEXT COLLATE NOCASE,
    InvTime         TIME,
    ShiftEntryID    INTEGER,                    -- POS_OpeningCash.EntryID, or 0
    CompanyID       INTEGER DEFAULT 1,          -- always 1
    StatusFlag      INTEGER DEFAULT 1           -- always 1 (unnamed by the program)
);
CREATE INDEX ix_POS_ItemSale_InvNo ON POS_ItemSale (InvNo);
CREATE INDEX ix_POS_ItemSale_user ON POS_ItemSale (UserID, TillID);
CREATE INDEX ix_POS_ItemSale_InvDate ON POS_ItemSale (InvDate);
CREATE INDEX ix_POS_ItemSale_TillID ON POS_ItemSale (TillID, InvDate);
CREATE INDEX ix_POS_ItemSale_custcode ON POS_ItemSale (custcode);

-- Sale lines.  Written with 8 values.  SalesRate includes VAT.
CREATE TABLE POS_SalesDetailes (
    SalesId         INTEGER,                    -- POS_ItemSale.SalesId
    SLNO            INTEGER,                    -- line number
    ItemId          INTEGER,
    BatchNo         TEXT COLLATE NOCASE,        -- barcode sold
    SalesRate       NUMERIC,
    SalesQty        NUMERIC,
    Wid             INTEGER DEFAULT 1,          -- sales point, always 1
    StatusFlag      INTEGER DEFAULT 1           -- always 1 (unnamed by the program)
);
CREATE INDEX ix_POS_SalesDetailes_SalesId ON POS_SalesDetailes (SalesId, SLNO);
CREATE INDEX ix_POS_SalesDetailes_BatchNo ON POS_SalesDetailes (BatchNo);
CREATE INDEX ix_POS_SalesDetailes_ItemId ON POS_SalesDetailes (ItemId);

-- Held bills: the sale header without customer code and name.  Written with
-- 20 values.
CREATE TABLE POS_ItemSaleHold (
    SalesId         INTEGER PRIMARY KEY,        -- hold number
    InvNo           INTEGER,                    -- hold invoice number
    InvDate         DATE,
    TillID          TEXT COLLATE NOCASE,
    UserID          INTEGER,
    Payment         INTEGER,                    -- pay code (written quoted)
    TotItems        NUMERIC,
    TotQty          NUMERIC,
    GrosAmount      NUMERIC,
    VatAmount       NUMERIC,
    NetAmount       NUMERIC,                    -- undiscounted
    CashDiscound    NUMERIC,
    AmountRecieved  NUMERIC,
    BalanceAmount   NUMERIC,
    Cardamount      NUMERIC,
    AmountInWords   TEXT COLLATE NOCASE,
    InvTime         TIME,
    ShiftEntryID    INTEGER,
    CompanyID       INTEGER DEFAULT 1,          -- always 1
    StatusFlag      INTEGER DEFAULT 1           -- always 1 (unnamed by the program)
);
CREATE INDEX ix_POS_ItemSaleHold_InvNo ON POS_ItemSaleHold (InvNo);
CREATE INDEX ix_POS_ItemSaleHold_till ON POS_ItemSaleHold (TillID, UserID);

-- Lines of held bills, laid out as the sale lines.  Written with 8 values.
CREATE TABLE POS_SalesDetailesHold (
    SalesId         INTEGER,                    -- POS_ItemSaleHold.SalesId
    SLNO            INTEGER,
    ItemId          INTEGER,
    BatchNo         TEXT COLLATE NOCASE,
    SalesRate       NUMERIC,
    SalesQty        NUMERIC,
    Wid             INTEGER DEFAULT 1,          -- sales point, always 1
    StatusFlag      INTEGER DEFAULT 1           -- always 1 (unnamed by the program)
);
CREATE INDEX ix_POS_SalesDetailesHold_SalesId ON POS_SalesDetailesHold (SalesId, SLNO);
CREATE INDEX ix_POS_SalesDetailesHold_ItemId ON POS_SalesDetailesHold (ItemId);

-- ---------------------------------------------------------------------------
-- Sales returns
-- ---------------------------------------------------------------------------

-- Return headers.  Written with 20 values, laid out like the held bills.
CREATE TABLE POS_SalesReturn (
    ReturnId        INTEGER PRIMARY KEY,        -- return id
    InvNo           INTEGER,                    -- invoice number of the sold bill
    RetDate         DATE,                       -- return date (the sold bill date unless changed)
    TillID          TEXT COLLATE NOCASE,
    UserID          INTEGER,
    Payment         INTEGER,                    -- pay code (written quoted), 1
    TotItems        NUMERIC,
    TotQty          NUMERIC,
    GrosAmount      NUMERIC,                    -- gross amount (unnamed by the program)
    VatAmount       NUMERIC,                    -- VAT amount (unnamed by the program)
    NetAmount       NUMERIC,
    CashDiscound    NUMERIC,                    -- cash discount, 0 (unnamed by the program)
    AmountRecieved  NUMERIC,                    -- amount paid back (unnamed by the program)
    BalanceAmount   NUMERIC,
    Cardamount      NUMERIC,                    -- card amount, 0 (unnamed by the program)
    AmountInWords   TEXT COLLATE NOCASE,        -- (unnamed by the program)
    RetTime         TIME,                       -- time the return was started (unnamed by the program)
    ShiftEntryID    INTEGER,                    -- POS_OpeningCash.EntryID, or 0 (unnamed by the program)
    CompanyID       INTEGER DEFAULT 1,          -- always 1 (unnamed by the program)
    StatusFlag      INTEGER DEFAULT 1           -- always 1 (unnamed by the program)
);
CREATE INDEX ix_POS_SalesReturn_InvNo ON POS_SalesReturn (InvNo);
CREATE INDEX ix_POS_SalesReturn_user ON POS_SalesReturn (UserID, TillID);
CREATE INDEX ix_POS_SalesReturn_RetDate ON POS_SalesReturn (RetDate);
CREATE INDEX ix_POS_SalesReturn_TillID ON POS_SalesReturn (TillID, RetDate);

-- Return lines.  Written with 8 values.
CREATE TABLE POS_SalesReturnsDetails (
    ReturnId        INTEGER,                    -- POS_SalesReturn.ReturnId
    SLNO            INTEGER,                    -- line number of the sold line
    ItemId          INTEGER,
    BatchNo         TEXT COLLATE NOCASE,        -- barcode
    SalesRate       NUMERIC,                    -- unit price including VAT
    SalesQty        NUMERIC,
    Wid             INTEGER DEFAULT 1,          -- sales point, always 1
    StatusFlag      INTEGER DEFAULT 1           -- always 1 (unnamed by the program)
);
CREATE INDEX ix_POS_SalesReturnsDetails_ReturnId ON POS_SalesReturnsDetails (ReturnId, SLNO);
CREATE INDEX ix_POS_SalesReturnsDetails_BatchNo ON POS_SalesReturnsDetails (BatchNo);
CREATE INDEX ix_POS_SalesReturnsDetails_ItemId ON POS_SalesReturnsDetails (ItemId);

-- ---------------------------------------------------------------------------
-- Customers and suppliers
-- ---------------------------------------------------------------------------

-- Customers.  Written with 18 values.  Code 0 is a reserved row, code 1 the
-- cash customer of every new bill.
CREATE TABLE POS_CustomerMaster (
    custcode        INTEGER PRIMARY KEY,
    custname        TEXT COLLATE NOCASE,
    DisplayName     TEXT COLLATE NOCASE,        -- the customer name again (unnamed by the program)
    address         TEXT COLLATE NOCASE,
    phone           TEXT COLLATE NOCASE,
    email           TEXT COLLATE NOCASE,        -- holds the customer VAT number
    description     TEXT COLLATE NOCASE,
    Salespointid    INTEGER,                    -- App_WarehouseMaster.warehouseid
    ledgerid        INTEGER,                    -- AC_SubGroups.Ledgerid
    Warehouse       TEXT COLLATE NOCASE,        -- sales point name
    transno         INTEGER,                    -- transaction number of the opening voucher
    CreditLimit     NUMERIC,
    Transport       TEXT COLLATE NOCASE,
    BillCredit      INTEGER,                    -- 1 or 0
    Paymentpercentage NUMERIC,                  -- minimum payment per cent
    AccountType     INTEGER,                    -- 1 debit balance, 0 credit balance
    UserID          INTEGER,
    StatusFlag      INTEGER DEFAULT 1           -- always 1 (unnamed by the program)
);
CREATE INDEX ix_POS_CustomerMaster_custname ON POS_CustomerMaster (custname);
CREATE INDEX ix_POS_CustomerMaster_phone ON POS_CustomerMaster (phone);
CREATE INDEX ix_POS_CustomerMaster_ledgerid ON POS_CustomerMaster (ledgerid);

-- Supplier locations.
CREATE TABLE Sup_Location_Master (
    locid           INTEGER PRIMARY KEY,
    locname         TEXT COLLATE NOCASE
);
CREATE INDEX ix_Sup_Location_Master_locname ON Sup_Location_Master (locname);

-- Suppliers.  Written with 13 values.  Code 0 is the reserved walk-in supplier
-- of purchases without a named supplier.
CREATE TABLE Item_SupplierMaster (
    supcode         INTEGER PRIMARY KEY,
    sccode          TEXT COLLATE NOCASE,        -- supplier VAT number
    supname         TEXT COLLATE NOCASE,
    supnamearabic   TEXT COLLATE NOCASE,
    locid           INTEGER,                    -- Sup_Location_Master.locid
    locname         TEXT COLLATE NOCASE,
    address         TEXT COLLATE NOCASE,
    phone           TEXT COLLATE NOCASE,
    description     TEXT COLLATE NOCASE,
    ledgerid        INTEGER,                    -- AC_SubGroups.Ledgerid
    AccountType     INTEGER,                    -- 1 debit balance, 0 credit balance
    transno         INTEGER,                    -- transaction number of the opening voucher
    StatusFlag      INTEGER DEFAULT 1           -- always 1 (unnamed by the program)
);
CREATE INDEX ix_Item_SupplierMaster_supname ON Item_SupplierMaster (supname);
CREATE INDEX ix_Item_SupplierMaster_phone ON Item_SupplierMaster (phone);
CREATE INDEX ix_Item_SupplierMaster_ledgerid ON Item_SupplierMaster (ledgerid);

-- ---------------------------------------------------------------------------
-- Purchases
-- ---------------------------------------------------------------------------

-- Purchase headers.  Written with 23 values.
CREATE TABLE Item_Purchase (
    PurchaseId      INTEGER PRIMARY KEY,
    InvNo           INTEGER,                    -- the supplier invoice number
    InvDate         DATE,
    InvTime         TIME,                       -- time the purchase was started (unnamed by the program)
    TillID          TEXT COLLATE NOCASE,        -- till code (unnamed by the program)
    UserID          INTEGER,
    SupCode         INTEGER,                    -- Item_SupplierMaster.supcode, 0 = walk-in
    SupName         TEXT COLLATE NOCASE,
    SupType         TEXT COLLATE NOCASE,        -- Dr or Cr
    SupLedgerId     INTEGER,
    Remark_desc     TEXT COLLATE NOCASE,
    Payment         INTEGER,                    -- 1 cash, 2 credit
    TotItems        NUMERIC,
    TotQty          NUMERIC,
    GrossAmount     NUMERIC,
    VatAmount       NUMERIC,
    CashDiscount    NUMERIC,
    NetAmount       NUMERIC,
    AmountInWords   TEXT COLLATE NOCASE,
    OpenCode        INTEGER,                    -- always 0
    TransNo         INTEGER,                    -- transaction number of the purchase vouchers
    SalesPointCode  INTEGER DEFAULT 1,          -- sales point, always 1
    StatusFlag      INTEGER DEFAULT 1           -- always 1 (unnamed by the program)
);
CREATE INDEX ix_Item_Purchase_InvNo ON Item_Purchase (InvNo);
CREATE INDEX ix_Item_Purchase_InvDate ON Item_Purchase (InvDate);
CREATE INDEX ix_Item_Purchase_SupCode ON Item_Purchase (SupCode);
CREATE INDEX ix_Item_Purchase_TransNo ON Item_Purchase (TransNo);

-- Purchase lines.  Written with 11 values.  The purchase rate stands before
-- the quantity.  BarcodeNo is named by the batch-wise purchase report, the
-- line insert writes the constant 1 into it.
CREATE TABLE Item_PurchaseDetails (
    purchaseId      INTEGER,                    -- Item_Purchase.PurchaseId
    ItemId          INTEGER,
    SLNO            INTEGER,
    ItemGroup       TEXT COLLATE NOCASE,        -- group name
    ItemName        TEXT COLLATE NOCASE,
    costRate        NUMERIC,                    -- purchase rate
    PurchaseQty     NUMERIC,
    SalesRate       NUMERIC,
    TotAmount       NUMERIC,
    BarcodeNo       TEXT COLLATE NOCASE,        -- barcode of the line (the line insert writes 1)
    StatusFlag      INTEGER DEFAULT 1           -- always 1 (unnamed by the program)
);
CREATE INDEX ix_Item_PurchaseDetails_purchaseId ON Item_PurchaseDetails (purchaseId, SLNO);
CREATE INDEX ix_Item_PurchaseDetails_ItemId ON Item_PurchaseDetails (ItemId);
CREATE INDEX ix_Item_PurchaseDetails_BarcodeNo ON Item_PurchaseDetails (BarcodeNo);

-- Purchase returns, read only by the purchase-return reports.
CREATE TABLE Item_PurchaseReturn (
    ReturnId        INTEGER PRIMARY KEY,
    ReturnDate      DATE,
    InvNo           INTEGER,                    -- supplier invoice number returned against
    PurchaseId      INTEGER,
    SupCode         INTEGER,
    SupName         TEXT COLLATE NOCASE,
    UserID          INTEGER,
    TotItems        NUMERIC,
    TotQty          NUMERIC,
    GrossAmount     NUMERIC,
    VatAmount       NUMERIC,
    NetAmount       NUMERIC,
    Remark_desc     TEXT COLLATE NOCASE,
    SalesPointCode  INTEGER DEFAULT 1
);
CREATE INDEX ix_Item_PurchaseReturn_ReturnDate ON Item_PurchaseReturn (ReturnDate);

CREATE TABLE Item_PurchaseReturnDetails (
    ReturnId        INTEGER,                    -- Item_PurchaseReturn.ReturnId
    SLNO            INTEGER,
    ItemId          INTEGER,
    BarcodeNo       TEXT COLLATE NOCASE,
    ItemName        TEXT COLLATE NOCASE,
    costRate        NUMERIC,
    ReturnQty       NUMERIC,
    TotAmount       NUMERIC
);
CREATE INDEX ix_Item_PurchaseReturnDetails_ReturnId ON Item_PurchaseReturnDetails (ReturnId, SLNO);
CREATE INDEX ix_Item_PurchaseReturnDetails_ItemId ON Item_PurchaseReturnDetails (ItemId);

-- ---------------------------------------------------------------------------
-- Opening stock
-- ---------------------------------------------------------------------------

-- Opening-stock entries.  Written with 18 values.
CREATE TABLE Item_OpeningStock (
    entryId         INTEGER PRIMARY KEY,
    Open_NO         INTEGER,                    -- opening number, duplicates allowed
    entryDate       DATE,
    TillID          TEXT COLLATE NOCASE,        -- till id (unnamed by the program)
    UserID          INTEGER,                    -- (unnamed by the program)
    Remark_desc     TEXT COLLATE NOCASE,        -- remarks (unnamed by the program)
    Payment         INTEGER,                    -- pay code, always 0 (unnamed by the program)
    TotItems        NUMERIC,                    -- number of lines (unnamed by the program)
    TotQty          NUMERIC,                    -- total quantity (unnamed by the program)
    GrossAmount     NUMERIC,                    -- (unnamed by the program)
    VatAmount       NUMERIC,                    -- (unnamed by the program)
    CashDiscount    NUMERIC,                    -- (unnamed by the program)
    NetAmount       NUMERIC,                    -- (unnamed by the program)
    AmountInWords   TEXT COLLATE NOCASE,        -- (unnamed by the program)
    OpenCode        INTEGER,                    -- always 0 (unnamed by the program)
    TransNo         INTEGER,                    -- transaction number taken at the save (unnamed by the program)
    Wid             INTEGER DEFAULT 1,          -- sales point, written as 1
    StatusFlag      INTEGER DEFAULT 1           -- always 1 (unnamed by the program)
);
CREATE INDEX ix_Item_OpeningStock_Open_NO ON Item_OpeningStock (Open_NO);
CREATE INDEX ix_Item_OpeningStock_entryDate ON Item_OpeningStock (entryDate);

-- Opening-stock lines.  Written with 11 values, the purchase rate before the
-- quantity.  Only entryId is named by the program.
CREATE TABLE Item_OpeningStockDetails (
    entryId         INTEGER,                    -- Item_OpeningStock.entryId
    ItemId          INTEGER,
    SLNO            INTEGER,
    ItemGroup       TEXT COLLATE NOCASE,
    ItemName        TEXT COLLATE NOCASE,
    costRate        NUMERIC,                    -- purchase rate
    Qty             NUMERIC,
    SalesRate       NUMERIC,
    TotAmount       NUMERIC,
    Wid             INTEGER DEFAULT 1,          -- always 1
    StatusFlag      INTEGER DEFAULT 1           -- always 1
);
CREATE INDEX ix_Item_OpeningStockDetails_entryId ON Item_OpeningStockDetails (entryId, SLNO);
CREATE INDEX ix_Item_OpeningStockDetails_ItemId ON Item_OpeningStockDetails (ItemId);

-- ---------------------------------------------------------------------------
-- Reporting
-- ---------------------------------------------------------------------------

-- Damaged stock, read only by the damage report.
CREATE TABLE Item_DamageEntry (
    EntryId         INTEGER PRIMARY KEY,
    EntryDate       DATE,
    SalesPointCode  INTEGER DEFAULT 1,
    ItemId          INTEGER,
    barcode_no      TEXT COLLATE NOCASE,
    Qty             NUMERIC,
    CostRate        NUMERIC,
    Remarks         TEXT COLLATE NOCASE,
    UserID          INTEGER
);
CREATE INDEX ix_Item_DamageEntry_EntryDate ON Item_DamageEntry (EntryDate);

-- Work table of the stock analysis: emptied and refilled with the stock rows
-- of a date range before each stock-analysis report.  One table for the whole
-- database.  StockQty is the quantity the reports select on.
CREATE TABLE rptStockPeriodicAnalyzer (
    Item_ID         INTEGER,
    itemcode        TEXT COLLATE NOCASE,
    ItemName        TEXT COLLATE NOCASE,
    barcode_no      TEXT COLLATE NOCASE,
    MCId            INTEGER,                    -- item group
    WarehouseID     INTEGER,                    -- sales point
    FromDate        DATE,                       -- start of the range
    ToDate          DATE,                       -- end of the range
    OpeningQty      NUMERIC,                    -- stock before the range
    InQty           NUMERIC,                    -- taken in during the range
    OutQty          NUMERIC,                    -- given out during the range
    StockQty        NUMERIC,                    -- stock at the end of the range
    CostRate        NUMERIC,
    SalesRate       NUMERIC
);
CREATE INDEX ix_rptStockPeriodicAnalyzer_item ON rptStockPeriodicAnalyzer (Item_ID);

-- The mark of a save: each save of a document writes one row of its own in
-- its own transaction, under an identifier no other save has.  After a save
-- whose answer from the database was lost, the program looks the document up
-- by its mark alone: the row there, the save was stored.  A computer keeps
-- its marks only while its record of such saves names them (Station says
-- whose they are), so the table stays small.
CREATE TABLE App_SaveMark (
    MarkId          TEXT COLLATE NOCASE PRIMARY KEY,
    Station         TEXT COLLATE NOCASE NOT NULL,  -- the computer, till and record that wrote it
    Document        TEXT COLLATE NOCASE NOT NULL,  -- the document the save stored
    SentAt          TEXT                           -- when its commit went out
);
CREATE INDEX ix_App_SaveMark_Station ON App_SaveMark (Station);

-- ---------------------------------------------------------------------------
-- Views
-- ---------------------------------------------------------------------------

-- Sub-departments as the item group window reads them.
CREATE VIEW SubDepartment AS
SELECT SubDepartment, lobid, deptid, subdeptid
FROM Item_SubDepartment;

-- Group numbers per line of business, taken from the last segment of the
-- group codes lob-dept-subdept-number, so that each new group in a line of
-- business gets the next number.  Codes of another form are left out.
-- The group id is named GroupMCID here, as column names ignore case and
-- mcId is the group number.
CREATE VIEW MerchandizeCategory AS
SELECT CAST(substr(rest2, instr(rest2, '-') + 1) AS INTEGER) AS mcId,
       CAST(substr(MC_Code, 1, instr(MC_Code, '-') - 1) AS INTEGER) AS lobid,
       MC_Code,
       SubDept_ID,
       MCID AS GroupMCID
FROM (SELECT MCID, MC_Code, SubDept_ID,
             substr(rest1, instr(rest1, '-') + 1) AS rest2
      FROM (SELECT MCID, MC_Code, SubDept_ID,
                   substr(MC_Code, instr(MC_Code, '-') + 1) AS rest1
            FROM Item_MerchandizeCategory
            WHERE instr(MC_Code, '-') > 0)
      WHERE instr(rest1, '-') > 0)
WHERE instr(rest2, '-') > 0;

-- The scan view: one row per barcode.  Every item with a barcode in
-- Item_Master, plus any further barcode of the item found in Item_Stock.
-- Salesrate is the stored sales price, which includes VAT.
CREATE VIEW ScanMe AS
SELECT m.itemid         AS Itemid,
       m.EAN_Code       AS barcode_no,
       m.itemcode       AS stylecode,
       m.itemcode       AS itemcode,
       m.itemname       AS ItemName,
       m.itemnameArabic AS ItemNamearabic,
       m.SalesRate      AS Salesrate,
       m.CostRate       AS PurchaseRate,
       m.MCId           AS MCId,
       m.UOMCode        AS UOMCode
FROM Item_Master AS m
WHERE m.EAN_Code <> ''
UNION ALL
SELECT m.itemid, s.barcode_no, m.itemcode, m.itemcode, m.itemname, m.itemnameArabic,
       m.SalesRate, m.CostRate, m.MCId, m.UOMCode
FROM Item_Stock AS s
JOIN Item_Master AS m ON m.itemid = s.Item_ID
WHERE s.barcode_no <> ''
  AND s.barcode_no <> coalesce(m.EAN_Code, '')
  AND s.rowid = (SELECT min(s2.rowid) FROM Item_Stock AS s2
                 WHERE s2.Item_ID = s.Item_ID AND s2.barcode_no = s.barcode_no);

-- Computed amounts are REAL: the ODBC driver types a computed column by its
-- first row, so a whole first value would make every later value whole.
-- The item finder view: the rows of ScanMe with the sales price without VAT
-- (the stored price less the VAT of the tax row), the purchase price, the
-- earliest expiry date and the stock in hand of the barcode.
CREATE VIEW SearchItem AS
SELECT v.Itemid       AS itemid,
       v.itemcode     AS itemcode,
       v.ItemName     AS itemname,
       CAST(round(v.Salesrate * 100.0 /
            (100.0 + coalesce((SELECT t.Tax_Percentage FROM App_Tax_Master AS t WHERE t.Tax_ID = 1), 0)),
            6) AS REAL) AS salesrate,
       v.PurchaseRate AS purchaserate,
       v.barcode_no   AS barcode_no,
       (SELECT min(s.ExpDate) FROM Item_Stock AS s
        WHERE s.Item_ID = v.Itemid AND s.barcode_no = v.barcode_no) AS ExpDate,
       CAST(coalesce((SELECT sum(s.ItemQty) FROM Item_Stock AS s
                      WHERE s.Item_ID = v.Itemid AND s.barcode_no = v.barcode_no), 0) AS REAL) AS StockQty
FROM ScanMe AS v;

-- The item list of the item finder in report mode.
CREATE VIEW POS_ItemMaster AS
SELECT itemid         AS Itemid,
       itemcode       AS itemcode,
       itemname       AS ItemName,
       itemnameArabic AS ItemNameArabic,
       MCId           AS MCId,
       EAN_Code       AS EAN_Code,
       SalesRate      AS SalesRate,
       CostRate       AS CostRate
FROM Item_Master;

-- Items sold per customer, newest sale first when ordered by salesid.
CREATE VIEW Customerwise_ItemSales AS
SELECT m.itemname  AS itemname,
       s.custcode  AS custcode,
       s.custname  AS custname,
       s.SalesId   AS salesid,
       s.InvNo     AS invno,
       s.InvDate   AS invdate,
       d.SLNO      AS slno,
       d.ItemId    AS itemid,
       d.BatchNo   AS barcode_no,
       d.SalesRate AS salesrate,
       d.SalesQty  AS salesqty
FROM POS_ItemSale AS s
JOIN POS_SalesDetailes AS d ON d.SalesId = s.SalesId
JOIN Item_Master AS m ON m.itemid = d.ItemId;
