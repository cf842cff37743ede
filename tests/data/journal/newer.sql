-- A journal that a newer Quorin made: a schema version this one does not know.
CREATE TABLE quorin_schema (
    one_row INTEGER PRIMARY KEY CHECK (one_row = 1),
    application TEXT NOT NULL,
    version INTEGER NOT NULL);
INSERT INTO quorin_schema VALUES (1, 'Quorin order journal', 99);
CREATE TABLE quorin_order (id BIGINT PRIMARY KEY, table_no INTEGER NOT NULL);
CREATE TABLE quorin_future (id BIGINT PRIMARY KEY);
