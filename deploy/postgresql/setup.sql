-- Creates the role and the database of the Quorvelle backend; run once as the superuser:
--   sudo -u postgres psql -f deploy/postgresql/setup.sql
-- The schema itself is created and migrated by quorvelle-server at start (one process at a
-- time, whatever number start together).
CREATE ROLE quorvelle LOGIN;
CREATE DATABASE quorvelle OWNER quorvelle ENCODING 'UTF8' TEMPLATE template0;
\connect quorvelle
REVOKE ALL ON SCHEMA public FROM PUBLIC;
ALTER SCHEMA public OWNER TO quorvelle;
