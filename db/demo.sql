-- Demo data: a small supermarket in Riyadh, prices in riyals, VAT 15 per cent.
-- Sales prices of items include VAT.  The shop starts fresh: no bills, holds,
-- returns, shifts, purchases, opening-stock entries or vouchers.
-- Dates are ISO text yyyy-MM-dd.  Load after schema.sql.

-- Users: an administrator and a cashier.
INSERT INTO App_UserManagement (id, uname, upassword, username, UType) VALUES
(1, 'admin', 'admin123', 'Administrator', '1'),
(2, 'cashier', 'cash123', 'Sara Cashier', '2');

-- The tax row read by every window.
INSERT INTO App_Tax_Master (Tax_ID, Tax_Percentage, VAT_NO, Tax_COMPANY) VALUES
('1', 15, '310123456700003', 'Quennor Market');

-- Payment modes, pay code 1 is cash.
INSERT INTO POS_PaymentModes (PayCode, PayType) VALUES
(1, 'CASH'),
(2, 'CARD');

-- Sales points.
INSERT INTO App_WarehouseMaster (warehouseid, name) VALUES
(1, 'Main Store');

-- Units of measure.
INSERT INTO Item_UOM_Master (UOM_ID, UOM_CODE) VALUES
(1, 'PCS'),
(2, 'KG'),
(3, 'LTR'),
(4, 'PKT'),
(5, 'TRAY');

-- Sub-departments: line of business 1 food, 2 non-food.
INSERT INTO Item_SubDepartment (subdeptid, SubDepartment, deptid, lobid) VALUES
(1, 'Dairy', 1, 1),
(2, 'Bakery', 1, 1),
(3, 'Fruit and Vegetables', 1, 1),
(4, 'Beverages', 2, 1),
(5, 'Grocery', 3, 1),
(6, 'Household', 4, 2),
(7, 'Personal Care', 5, 2);

-- Item groups with codes lob-dept-subdept-number.
INSERT INTO Item_MerchandizeCategory (MCID, MC_Code, SubDept_ID, MerchandizeCategory, description, StatusFlag) VALUES
(1, '1-1-1-1001', 1, 'Milk and Eggs', 'Fresh milk, laban, yoghurt and eggs', 1),
(2, '1-1-1-1002', 1, 'Cheese and Butter', 'Cheese, cream cheese and butter', 1),
(3, '1-1-2-1003', 2, 'Bread', 'Bread, buns and pastries', 1),
(4, '1-2-4-1004', 4, 'Water', 'Bottled drinking water', 1),
(5, '1-2-4-1005', 4, 'Juice', 'Fruit juices', 1),
(6, '1-3-5-1006', 5, 'Rice and Staples', 'Rice, sugar and pulses', 1),
(7, '1-3-5-1007', 5, 'Dates', 'Dates', 1),
(8, '1-3-5-1008', 5, 'Tea and Coffee', 'Tea, coffee and spices for coffee', 1),
(9, '2-4-6-2001', 6, 'Cleaning', 'Cleaning and paper goods', 1),
(10, '2-5-7-2002', 7, 'Soap and Shampoo', 'Soap, shampoo and oral care', 1),
(11, '1-1-3-1009', 3, 'Fruit', 'Fresh fruit sold by weight', 1);

-- Items.  SalesRate includes VAT.  Bananas are weighed, their barcode begins
-- with 000, so every scan gives its own bill line.
INSERT INTO Item_Master (itemid, itemcode, itemname, itemnameArabic, SubDeptID, MCId, CostRate, SalesRate, UOMCode, ActiveFlag, CreatedBy, CreatedDate, StockIn, Stockout, EAN_Code, StatusFlag) VALUES
(1, 'MLK001', 'Fresh Milk 1L', 'حليب طازج 1 لتر', 1, 1, 4.6, 5.75, 3, 1, 1, '2026-12-01', 120, 0, '6281000010013', 1),
(2, 'MLK002', 'Fresh Milk 2L', 'حليب طازج 2 لتر', 1, 1, 8.3, 10.35, 3, 1, 1, '2026-12-01', 80, 0, '6281000010020', 1),
(3, 'LBN001', 'Laban 1L', 'لبن 1 لتر', 1, 1, 3.9, 4.6, 3, 1, 1, '2026-12-01', 90, 0, '6281000010037', 1),
(4, 'YOG001', 'Plain Yoghurt 500g', 'زبادي 500 غرام', 1, 1, 3.4, 4.6, 1, 1, 1, '2026-12-01', 60, 0, '6281000010044', 1),
(5, 'EGG030', 'Eggs 30 Pieces', 'بيض 30 حبة', 1, 1, 15.5, 19.55, 5, 1, 1, '2026-12-01', 25, 0, '6281000010051', 1),
(6, 'CHS001', 'Cheddar Cheese 200g', 'جبن شيدر 200 غرام', 1, 2, 9.5, 12.65, 1, 1, 1, '2026-12-01', 40, 0, '6281000010068', 1),
(7, 'CHS002', 'Cream Cheese 500g', 'جبنة كريمية 500 غرام', 1, 2, 14.2, 18.4, 1, 1, 1, '2026-12-01', 35, 0, '6281000010075', 1),
(8, 'BTR001', 'Butter 200g', 'زبدة 200 غرام', 1, 2, 8.7, 11.5, 1, 1, 1, '2026-12-01', 50, 0, '6281000010082', 1),
(9, 'BRD001', 'Arabic Bread', 'خبز عربي', 2, 3, 1.6, 2.3, 5, 1, 1, '2026-12-01', 100, 0, '6281000010099', 1),
(10, 'BRD002', 'Samoli Bread 6 Pieces', 'خبز صامولي 6 حبات', 2, 3, 2.4, 3.45, 5, 1, 1, '2026-12-01', 70, 0, '6281000010105', 1),
(11, 'BRD003', 'Butter Croissant', 'كرواسون بالزبدة', 2, 3, 1.7, 2.3, 1, 1, 1, '2026-12-01', 60, 0, '6281000010112', 1),
(12, 'WTR600', 'Drinking Water 600ml', 'مياه شرب 600 مل', 4, 4, 0.6, 1.15, 1, 1, 1, '2026-12-01', 480, 0, '6281000010129', 1),
(13, 'WTR150', 'Drinking Water 1.5L', 'مياه شرب 1.5 لتر', 4, 4, 1.1, 1.73, 1, 1, 1, '2026-12-01', 240, 0, '6281000010136', 1),
(14, 'JCE001', 'Orange Juice 1L', 'عصير برتقال 1 لتر', 4, 5, 5.6, 7.48, 3, 1, 1, '2026-12-01', 60, 0, '6281000010143', 1),
(15, 'JCE002', 'Mango Juice 1L', 'عصير مانجو 1 لتر', 4, 5, 5.6, 7.48, 3, 1, 1, '2026-12-01', 55, 0, '6281000010150', 1),
(16, 'JCE003', 'Apple Juice 1L', 'عصير تفاح 1 لتر', 4, 5, 5.4, 6.9, 3, 1, 1, '2026-12-01', 50, 0, '6281000010167', 1),
(17, 'RCE005', 'Basmati Rice 5kg', 'أرز بسمتي 5 كيلو', 5, 6, 38, 49.45, 2, 1, 1, '2026-12-01', 40, 0, '6281000010174', 1),
(18, 'SGR002', 'White Sugar 2kg', 'سكر أبيض 2 كيلو', 5, 6, 7.2, 9.2, 2, 1, 1, '2026-12-01', 60, 0, '6281000010181', 1),
(19, 'LNT001', 'Red Lentils 1kg', 'عدس أحمر 1 كيلو', 5, 6, 6.1, 8.05, 2, 1, 1, '2026-12-01', 45, 0, '6281000010198', 1),
(20, 'DTS001', 'Sukkari Dates 1kg', 'تمر سكري 1 كيلو', 5, 7, 22, 28.75, 2, 1, 1, '2026-12-01', 30, 0, '6281000010204', 1),
(21, 'DTS002', 'Ajwa Dates 500g', 'تمر عجوة 500 غرام', 5, 7, 30, 40.25, 1, 1, 1, '2026-12-01', 20, 0, '6281000010211', 1),
(22, 'TEA100', 'Black Tea 100 Bags', 'شاي أسود 100 كيس', 5, 8, 10.4, 13.8, 4, 1, 1, '2026-12-01', 40, 0, '6281000010228', 1),
(23, 'COF250', 'Arabic Coffee 250g', 'قهوة عربية 250 غرام', 5, 8, 17, 23, 1, 1, 1, '2026-12-01', 35, 0, '6281000010235', 1),
(24, 'CRD100', 'Cardamom 100g', 'هيل 100 غرام', 5, 8, 12.5, 16.1, 1, 1, 1, '2026-12-01', 25, 0, '6281000010242', 1),
(25, 'DSH750', 'Dishwashing Liquid 750ml', 'سائل جلي 750 مل', 6, 9, 6.2, 8.05, 1, 1, 1, '2026-12-01', 40, 0, '6281000010259', 1),
(26, 'LDR003', 'Laundry Powder 3kg', 'مسحوق غسيل 3 كيلو', 6, 9, 21.5, 27.6, 4, 1, 1, '2026-12-01', 25, 0, '6281000010266', 1),
(27, 'TSS200', 'Facial Tissues 200 Sheets', 'مناديل ورقية 200 منديل', 6, 9, 3.3, 4.6, 4, 1, 1, '2026-12-01', 80, 0, '6281000010273', 1),
(28, 'SOP125', 'Bath Soap 125g', 'صابون استحمام 125 غرام', 7, 10, 2.1, 2.88, 1, 1, 1, '2026-12-01', 90, 0, '6281000010280', 1),
(29, 'SHM400', 'Shampoo 400ml', 'شامبو 400 مل', 7, 10, 11.8, 14.95, 1, 1, 1, '2026-12-01', 30, 0, '6281000010297', 1),
(30, 'TPS100', 'Toothpaste 100ml', 'معجون أسنان 100 مل', 7, 10, 6.5, 8.63, 1, 1, 1, '2026-12-01', 40, 0, '6281000010303', 1),
(31, 'BAN001', 'Bananas per kg', 'موز بالكيلو', 3, 11, 4.1, 5.75, 2, 1, 1, '2026-12-01', 35, 0, '0001000000311', 1);

-- Stock per item and barcode at the main store.
INSERT INTO Item_Stock (Item_ID, barcode_no, ItemQty, WarehouseID, ExpDate) VALUES
(1, '6281000010013', 120, 1, '2027-03-15'),
(2, '6281000010020', 80, 1, '2027-03-15'),
(3, '6281000010037', 90, 1, '2027-03-12'),
(4, '6281000010044', 60, 1, '2027-03-20'),
(5, '6281000010051', 25, 1, '2027-03-25'),
(6, '6281000010068', 40, 1, '2027-06-30'),
(7, '6281000010075', 35, 1, '2027-05-31'),
(8, '6281000010082', 50, 1, '2027-08-31'),
(9, '6281000010099', 100, 1, '2027-03-08'),
(10, '6281000010105', 70, 1, '2027-03-08'),
(11, '6281000010112', 60, 1, '2027-03-07'),
(12, '6281000010129', 480, 1, NULL),
(13, '6281000010136', 240, 1, NULL),
(14, '6281000010143', 60, 1, '2027-04-30'),
(15, '6281000010150', 55, 1, '2027-04-30'),
(16, '6281000010167', 50, 1, '2027-04-30'),
(17, '6281000010174', 40, 1, '2028-01-31'),
(18, '6281000010181', 60, 1, '2028-06-30'),
(19, '6281000010198', 45, 1, '2027-12-31'),
(20, '6281000010204', 30, 1, '2027-10-31'),
(21, '6281000010211', 20, 1, '2027-10-31'),
(22, '6281000010228', 40, 1, '2028-03-31'),
(23, '6281000010235', 35, 1, '2027-11-30'),
(24, '6281000010242', 25, 1, '2028-02-28'),
(25, '6281000010259', 40, 1, NULL),
(26, '6281000010266', 25, 1, NULL),
(27, '6281000010273', 80, 1, NULL),
(28, '6281000010280', 90, 1, NULL),
(29, '6281000010297', 30, 1, NULL),
(30, '6281000010303', 40, 1, NULL),
(31, '0001000000311', 35, 1, NULL);

-- A promotion on Sukkari dates: each scan gives its own bill line.
INSERT INTO Promotions (stylecode, Percentage, PromotionTypeID) VALUES
('DTS001', 10, 1);

-- Ledger accounts.  The shop keeps its own accounts at fixed ids: the purchase
-- window debits 3 and credits 1 for cash purchases and 14 for discounts.
-- Customers are group 3 code 9, suppliers group 4 code 10.
INSERT INTO AC_SubGroups (Ledgerid, subgroupname, GroupID, opening, AccountCode, PartyFlag, ReservedFlag, currentbalance, vno, OpenDate, StatusFlag, wid) VALUES
(1, 'Cash In Hand', 1, 0, 1, 0, 0, 0, 0, '2026-12-01', 1, 1),
(2, 'Bank Account', 1, 0, 2, 0, 0, 0, 0, '2026-12-01', 1, 1),
(3, 'Purchase Account', 2, 0, 3, 0, 0, 0, 0, '2026-12-01', 1, 1),
(4, 'Sales Account', 2, 0, 4, 0, 0, 0, 0, '2026-12-01', 1, 1),
(14, 'Discount Received', 2, 0, 14, 0, 0, 0, 0, '2026-12-01', 1, 1),
(15, 'Cash Customer', 3, 0, 9, 0, 0, 0, 0, '2026-12-01', 1, 1),
(16, 'Al Noor Restaurant', 3, 0, 9, 0, 0, 0, 0, '2026-12-01', 1, 1),
(17, 'Fahad Al Qahtani', 3, 0, 9, 0, 0, 0, 0, '2026-12-01', 1, 1),
(18, 'Al Wadi Dairy Supplies', 4, 0, 10, 1, 0, 0, 0, '2026-12-01', 1, 1),
(19, 'Najd Foods Trading', 4, 0, 10, 1, 0, 0, 0, '2026-12-01', 1, 1);

-- Opening balances of the party accounts (all zero, so no opening vouchers).
INSERT INTO AC_SubGroupDetails (LedgerId, OpenAmount, hdebit, wid, OpenDate, Vno) VALUES
(15, 0, 1, 1, '2026-12-01', 0),
(16, 0, 1, 1, '2026-12-01', 0),
(17, 0, 1, 1, '2026-12-01', 0),
(18, 0, 0, 1, '2026-12-01', 0),
(19, 0, 1, 1, '2026-12-01', 0);

-- Customers.  Code 0 is reserved, code 1 is the cash customer of every new
-- bill.  No voucher exists yet, so each party keeps a transaction number of its
-- own below the numbers the vouchers will take (the next transaction number is
-- the highest in AC_Voucher plus one).  Re-posting a party opening balance
-- deletes and posts vouchers of its own transaction number only.
INSERT INTO POS_CustomerMaster (custcode, custname, DisplayName, address, phone, email, description, Salespointid, ledgerid, Warehouse, transno, CreditLimit, Transport, BillCredit, Paymentpercentage, AccountType, UserID, StatusFlag) VALUES
(0, 'Walk In Customer', 'Walk In Customer', '', '', '', 'Reserved', 1, 0, 'Main Store', 0, 0, '', 0, 0, 1, 1, 1),
(1, 'Cash Customer', 'Cash Customer', '', '', '', 'Counter sales', 1, 15, 'Main Store', -1, 0, '', 0, 0, 1, 1, 1),
(2, 'Al Noor Restaurant', 'Al Noor Restaurant', 'King Fahd Road, Al Olaya, Riyadh', '0551234567', '310987654300003', 'Restaurant, weekly orders', 1, 16, 'Main Store', -2, 5000, 'Own van', 1, 50, 1, 1, 1),
(3, 'Fahad Al Qahtani', 'Fahad Al Qahtani', 'Al Malqa, Riyadh', '0509876543', '', 'Regular customer', 1, 17, 'Main Store', -3, 1000, '', 0, 0, 1, 1, 1);

-- Supplier locations.
INSERT INTO Sup_Location_Master (locid, locname) VALUES
(1, 'Riyadh'),
(2, 'Jeddah'),
(3, 'Dammam'),
(4, 'Al Kharj');

-- Suppliers.  Code 0 is the reserved walk-in supplier.  A credit balance
-- supplier (AccountType 0) makes its purchases credit purchases.
INSERT INTO Item_SupplierMaster (supcode, sccode, supname, supnamearabic, locid, locname, address, phone, description, ledgerid, AccountType, transno, StatusFlag) VALUES
(0, '', 'Cash Supplier', 'مورد نقدي', 1, 'Riyadh', '', '', 'Reserved', 0, 1, 0, 1),
(1, '300112233400003', 'Al Wadi Dairy Supplies', 'الوادي لتوريد الألبان', 4, 'Al Kharj', 'Industrial Area, Al Kharj', '0115550101', 'Milk, laban, cheese and butter', 18, 0, -4, 1),
(2, '300445566700003', 'Najd Foods Trading', 'نجد للتجارة الغذائية', 1, 'Riyadh', 'Al Sulay, Riyadh', '0115550202', 'Rice, dates, tea and coffee', 19, 1, -5, 1);
