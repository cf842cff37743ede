-- Another program's database.
CREATE TABLE contacts (name TEXT, phone TEXT);
INSERT INTO contacts VALUES ('王', '010-12345678');
