-- A journal of the fourth schema version on PostgreSQL: v3.sql as version 4
-- made it (order 1's bill print moved into the job's and the reason's
-- columns of their own). Its confirmed order keeps no dishes in its ending.
CREATE TABLE quorin_schema (
    one_row INTEGER PRIMARY KEY CHECK (one_row = 1),
    application TEXT NOT NULL,
    version INTEGER NOT NULL);
INSERT INTO quorin_schema VALUES (1, 'Quorin order journal', 3);
CREATE TABLE quorin_order (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    table_no INTEGER NOT NULL,
    operator_name TEXT NOT NULL,
    terminal TEXT NOT NULL,
    opened_utc TEXT NOT NULL,
    utc_offset INTEGER NOT NULL);
CREATE TABLE quorin_event (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    order_id BIGINT NOT NULL REFERENCES quorin_order(id),
    kind TEXT NOT NULL,
    at_utc TEXT NOT NULL,
    utc_offset INTEGER NOT NULL,
    position INTEGER,
    dish_name TEXT,
    dish_category TEXT,
    dish_price TEXT,
    total BIGINT,
    printer TEXT);
CREATE INDEX quorin_event_by_order ON quorin_event(order_id, id);
CREATE INDEX quorin_order_by_table ON quorin_order(table_no, id);
CREATE INDEX quorin_order_by_time ON quorin_order(opened_utc);
CREATE TABLE quorin_menu_tab (
    tab INTEGER PRIMARY KEY,
    title TEXT NOT NULL);
CREATE TABLE quorin_menu_dish (
    tab INTEGER NOT NULL REFERENCES quorin_menu_tab(tab),
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    price BIGINT NOT NULL,
    PRIMARY KEY (tab, position));
INSERT INTO quorin_menu_tab VALUES (0, '凉菜'), (1, ''), (2, ''), (3, ''), (4, '');
INSERT INTO quorin_menu_dish VALUES (0, 0, '拍黄瓜', 9);
INSERT INTO quorin_order (table_no, operator_name, terminal, opened_utc, utc_offset) VALUES
    (3, 'admin', 'till-1', '2026-12-15T11:02:03.000Z', 28800),
    (5, 'admin', 'till-1', '2026-12-15T11:30:00.000Z', 28800);
INSERT INTO quorin_event (order_id, kind, at_utc, utc_offset, position, dish_name, dish_category,
                          dish_price, total) VALUES
    (1, 'dish', '2026-12-15T11:02:10.000Z', 28800, 0, '宫保鸡丁', '小吃类', '12', NULL),
    (1, 'dish', '2026-12-15T11:02:12.000Z', 28800, 1, '米饭', '主食类', '3', NULL),
    (1, 'confirmed', '2026-12-15T11:05:00.000Z', 28800, NULL, NULL, NULL, NULL, 15),
    (2, 'dish', '2026-12-15T11:30:05.000Z', 28800, 0, '紫菜汤', '汤 类', '6', NULL);
CREATE TABLE quorin_site (
    one_row INTEGER PRIMARY KEY CHECK (one_row = 1),
    name TEXT NOT NULL);
INSERT INTO quorin_site (one_row, name) VALUES (1, '');
ALTER TABLE quorin_order ADD COLUMN site TEXT NOT NULL DEFAULT '';
ALTER TABLE quorin_event ADD COLUMN site TEXT NOT NULL DEFAULT '';
ALTER TABLE quorin_event DROP CONSTRAINT quorin_event_order_id_fkey;
ALTER TABLE quorin_order DROP CONSTRAINT quorin_order_pkey, ADD PRIMARY KEY (site, id);
ALTER TABLE quorin_event DROP CONSTRAINT quorin_event_pkey, ADD PRIMARY KEY (site, id),
    ADD FOREIGN KEY (site, order_id) REFERENCES quorin_order (site, id);
DROP INDEX quorin_event_by_order;
CREATE INDEX quorin_event_by_order ON quorin_event(site, order_id, id);
DROP INDEX quorin_order_by_table;
CREATE INDEX quorin_order_by_table ON quorin_order(site, table_no, id);
-- Order 1's bill: taken by the print system as job 42 (kept in total), then
-- not printed, and why (kept in dish_name).
INSERT INTO quorin_event (site, order_id, kind, at_utc, utc_offset, printer, total) VALUES
    ('', 1, 'sent', '2026-12-15T11:31:02.000Z', 28800, 'Receipt', 42);
INSERT INTO quorin_event (site, order_id, kind, at_utc, utc_offset, printer, dish_name) VALUES
    ('', 1, 'print_failed', '2026-12-15T11:31:12.000Z', 28800, 'Receipt', 'the printer is off');
ALTER TABLE quorin_event ADD COLUMN job BIGINT;
ALTER TABLE quorin_event ADD COLUMN reason TEXT;
UPDATE quorin_event SET job = total, total = NULL WHERE kind = 'sent';
UPDATE quorin_event SET reason = dish_name, dish_name = NULL WHERE kind = 'print_failed';
UPDATE quorin_schema SET version = 4;
