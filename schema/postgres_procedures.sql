-- Drovetta back end: the stored procedures the console calls, for PostgreSQL.
--
-- Every one is a function in schema dbo with an unquoted lower-case name, so any spelling
-- finds it. Call the ones that return rows as "select * from name(args)" and the others
-- as "select name(args)" (or "select * from name(args)", which returns one empty row);
-- the ODBC escape "{call name(args)}" works too, psqlODBC turns it into a select.
-- Arguments are text; pass them as bound parameters.
--
-- Runs after the table script (it relies on dbo.pel_record_target, generated from the
-- catalogue with the tables).
set search_path = dbo, public;

-- Empties the named tables of dbo; names that are not tables of dbo are an error.
create or replace function dbo.pel_empty_tables(tables text[]) returns void
language plpgsql as $$
declare
    t text;
begin
    foreach t in array tables loop
        execute format('delete from dbo.%I', lower(t));
    end loop;
end $$;

-- True when dbo.<tablenm> has the column.
create or replace function dbo.pel_has_column(tablenm text, columnnm text) returns boolean
language sql stable as $$
    select exists (select 1 from information_schema.columns
                   where table_schema = 'dbo' and table_name = lower(tablenm) and column_name = lower(columnnm))
$$;

-- Get side, before the import: the get empties each table of its list inside the one
-- transaction that imports them all (a package's also those it does not carry), so a failed
-- get leaves every table as it was. Nothing is left to clean here; the procedure stays as
-- the hook the get calls first.
create or replace function dbo.pelloran_cleaning_db() returns void
language plpgsql as $$
begin
end $$;

-- Send side, before a download: empties the transaction tables that the last get brought
-- in and that the download does not refill, once the online upload of that get has posted
-- them (dbo.getuploadpending holds the get until then; its rows stay while it waits), and
-- the device receives these tables empty, so the back end starts the new round as the
-- device does.
create or replace function dbo.pelloran_cleaningsend_db() returns void
language plpgsql as $$
begin
    if exists (select 1 from dbo.getuploadpending) then
        return;
    end if;
    perform dbo.pel_empty_tables(array[
        'bayar', 'orderdtl', 'orders', 'payments', 'returndtl', 'rtn', 'stock', 'stockmstr', 'surveydata',
        'locationdt', 'visit', 'transequipment', 'transgalon', 'voucher', 'arbackcheck', 'marketauditdata',
        'marketsurveydata', 'customerphone', 'listapps', 'creditdebitnote', 'creditdebitnotedtl']);
end $$;

-- Master-data reset (a new reset level from the service, or a device user edited):
-- empties every table the online download fills, so the next download, which then asks
-- for everything since 1900-01-01, refills them whole. Administration tables stay.
create or replace function dbo.pelloran_resetmasterdata() returns void
language plpgsql as $$
begin
    perform dbo.pel_empty_tables(array[
        'bank', 'brandmaster', 'cancelreason', 'cn', 'collections', 'customers', 'custrps', 'disccust',
        'disccustomer', 'disccustitem', 'disccustitemscale', 'disccustmix', 'disccustmixitem', 'disccustmixscale',
        'discitem', 'discitemscale', 'discountmix', 'discountmixscale', 'price', 'pricelevel', 'produk', 'rps',
        'security', 'sales', 'tax', 'top', 'surveymst', 'discmast', 'endingmaster', 'promo', 'sendmailcfg',
        'slstarget', 'mevps', 'recomendation', 'salesdesc', 'sphi', 'custtarget', 'equipment', 'stockgalon',
        'settings', 'tgtbanded', 'vouchermst', 'custcrlimit', 'mixmst', 'mixpricemst', 'mixpricescale',
        'phiermaster', 'generalsettings', 'custcurcredit', 'mstbandedn', 'prddivision', 'endstock',
        'customerphonemst', 'custendingar', 'synclistspoint', 'lastcallcustomer', 'discmixitem', 'discmixitemscale',
        'pricertn', 'mstdataimage', 'dashboarddata', 'mobile_messages', 'actualasm', 'placesmaster', 'listcatalog',
        'customerktpdata', 'mixpriceotlmst', 'taxgroupmst', 'disccustitemavail', 'custgroup', 'custottopay',
        'disccustomerscale', 'custdivoth', 'mcustomers', 'mcustrps', 'mcusttarget', 'msales', 'msettings',
        'mcustcrlimit', 'arbackcheckmst', 'mcollections', 'marketproductmaster', 'jcmaster', 'oe002043',
        'oe002045', 'mlastcallcustomer', 'stkopname']);
end $$;

-- Writes, for every table that takes downloaded records, a function
-- dbo.pel_store_<table>(element jsonb) that stores one record object, the dispatcher
-- dbo.pel_store_record(table, element) that picks it, and dbo.pel_store_table(name), the
-- table whose own name `name` is (NULL for any other name). The statements in them are
-- written for their table, so the server plans them once per session instead of once per
-- record, no record looks up the catalogue, and the delete of the earlier copy compares the
-- key with "=" so that the key index serves it (a key with a NULL part falls back to a
-- comparison that treats NULLs as equal). Member names match columns in any case; an empty
-- text is NULL in a column that is not text; a blob column takes Base64. Run it again after
-- the tables change.
create or replace function dbo.pel_make_record_stores() returns void
language plpgsql as $$
declare
    t record;
    target record;
    c record;
    spellings text[];
    assigns text;
    keyed text;
    exact text;
    lenient text;
    k text;
    member text;
    cases text := '';
    names text := '';
begin
    for t in select b.relname from pg_class b join pg_namespace s on s.oid = b.relnamespace
              where s.nspname = 'dbo' and b.relkind = 'r' order by b.relname loop
        select * into target from dbo.pel_record_target(t.relname);
        if target.tablenm is null or target.tablenm <> t.relname then
            continue;
        end if;
        assigns := '';
        spellings := '{}';
        for c in select a.attname, y.typname, y.typcategory
                   from pg_attribute a join pg_type y on y.oid = a.atttypid
                  where a.attrelid = format('dbo.%I', t.relname)::regclass and a.attnum > 0 and not a.attisdropped
                  order by a.attnum loop
            spellings := spellings || array[c.attname::text, upper(c.attname)];
            -- The member as written in lower case, else in upper case.
            member := format('coalesce(m->%L, m->%L)', c.attname, upper(c.attname));
            assigns := assigns || format(E'    r.%I := %s;\n', c.attname,
                case when c.typcategory = 'S' then format('%s #>> ''{}''', member)
                     when c.typname = 'bytea'
                          then format('case when jsonb_typeof(%1$s) = ''string'' '
                                      'then decode(nullif(%1$s #>> ''{}'', ''''), ''base64'') '
                                      'else (%1$s #>> ''{}'')::bytea end', member)
                     else format('nullif(%s #>> ''{}'', '''')', member) end);
        end loop;
        keyed := '';
        exact := '';
        lenient := '';
        foreach k in array coalesce(target.keycols, '{}') loop
            keyed := keyed || case when keyed = '' then '' else ' and ' end || format('r.%I is not null', k);
            exact := exact || case when exact = '' then '' else ' and ' end || format('t.%1$I = r.%1$I', k);
            lenient := lenient || case when lenient = '' then '' else ' and ' end ||
                       format('t.%1$I is not distinct from r.%1$I', k);
        end loop;
        -- Members in other spellings (rare) are renamed to lower case first.
        execute format(E'create or replace function dbo.%1$I(element jsonb) returns void\n' ||
                       E'language plpgsql as $f$\ndeclare\n    r dbo.%2$I;\n    m jsonb := element;\nbegin\n' ||
                       E'    if m - %5$L::text[] <> ''{}''::jsonb then\n' ||
                       E'        select jsonb_object_agg(lower(e.key), e.value) into m from jsonb_each(element) e;\n' ||
                       E'    end if;\n%3$s%4$s' ||
                       E'    insert into dbo.%2$I select r.*;\nend $f$',
                       'pel_store_' || t.relname, t.relname, assigns,
                       case when keyed = '' then ''
                            else format(E'    if %s then\n        delete from dbo.%I t where %s;\n    else\n' ||
                                        E'        delete from dbo.%I t where %s;\n    end if;\n',
                                        keyed, t.relname, exact, t.relname, lenient) end,
                       spellings);
        cases := cases || format(E'    when %L then perform dbo.%I(element);\n', t.relname, 'pel_store_' || t.relname);
        names := names || format(' when %L then %L', t.relname, t.relname);
    end loop;
    execute format(E'create or replace function dbo.pel_store_record(tablenm text, element jsonb) returns void\n' ||
                   E'language plpgsql as $f$\nbegin\n    case tablenm\n%s    else\n' ||
                   E'        raise exception ''PELLORAN_INSERTRESTDATA: unknown table %%'', tablenm;\n' ||
                   E'    end case;\nend $f$', cases);
    execute format(E'create or replace function dbo.pel_store_table(name text) returns text\n' ||
                   E'language sql immutable as $f$\n    select case lower(btrim(name, ''[] ''))%s end\n$f$', names);
end $$;

select dbo.pel_make_record_stores();

-- Stores one downloaded record. tablenm is the web-service table name (SALES2 is stored in
-- Sales, see dbo.pel_record_target); record is a JSON array holding one flat object, as
-- '[{"CUSTCD":"C01","CUSTNM":"A"}]'. Member names match columns without regard to case;
-- members without a column are ignored, missing columns stay NULL, and an empty text
-- counts as NULL in a column that is not text; a blob column takes Base64 text. The row
-- with the same key is replaced (see dbo.pel_make_record_stores).
-- An empty record ('[}]', '[]', '[{}]', empty text) stores nothing. A text that is not
-- JSON, or a table name that the back end does not know, is an error.
create or replace function dbo.pelloran_insertrestdata(tablenm text, recordtext text) returns void
language plpgsql as $$
declare
    target text;
    doc jsonb;
    element jsonb;
    i int;
begin
    if recordtext is null or btrim(recordtext) in ('', '[}]', '[]', '[{}]', '{}') then
        return;
    end if;
    -- A table's own name is found without a query; service names through the mapping.
    target := dbo.pel_store_table(tablenm);
    if target is null then
        select t.tablenm into target from dbo.pel_record_target(tablenm) t;
        if target is null then
            raise exception 'PELLORAN_INSERTRESTDATA: unknown table %', tablenm;
        end if;
    end if;
    begin
        doc := recordtext::jsonb;
    exception when others then
        raise exception 'PELLORAN_INSERTRESTDATA: the record for % is not JSON: %', tablenm, left(recordtext, 200);
    end;
    if jsonb_typeof(doc) = 'object' then
        doc := jsonb_build_array(doc);
    end if;
    if jsonb_typeof(doc) <> 'array' then
        raise exception 'PELLORAN_INSERTRESTDATA: the record for % is not an array of objects', tablenm;
    end if;
    for i in 0 .. jsonb_array_length(doc) - 1 loop
        element := doc -> i;
        if jsonb_typeof(element) = 'object' and element <> '{}'::jsonb then
            perform dbo.pel_store_record(target, element);
        end if;
    end loop;
end $$;

-- The day's inactive data, after a download: removes master rows whose validity ended
-- before startdt (every table with an ENDDT column), master rows flagged inactive
-- (ACTIVE 'N' or '0'), and the credit-limit rows of the salesman whose customer is gone
-- or inactive. startdt is a date as "2024-Mar-05" or "2024-03-05"; empty skips the date
-- part. slscd may carry the download prefixes ("SO_", "2-"); empty or NULL skips the
-- salesman part.
create or replace function dbo.pelloran_cleaning_inactive(startdt text, slscd text default null) returns void
language plpgsql as $$
declare
    since date;
    code text;
    t text;
begin
    if nullif(btrim(startdt), '') is not null then
        begin
            since := btrim(startdt)::date;
        exception when others then
            raise exception 'Pelloran_Cleaning_Inactive: % is not a date', startdt;
        end;
        for t in select c.table_name from information_schema.columns c
                  join information_schema.tables b on b.table_schema = c.table_schema and b.table_name = c.table_name
                 where c.table_schema = 'dbo' and c.column_name = 'enddt' and b.table_type = 'BASE TABLE'
                   and c.table_name not like 'itmp%' loop
            execute format('delete from dbo.%I where enddt < $1', t) using since;
        end loop;
    end if;
    for t in select c.table_name from information_schema.columns c
              join information_schema.tables b on b.table_schema = c.table_schema and b.table_name = c.table_name
             where c.table_schema = 'dbo' and c.column_name = 'active' and b.table_type = 'BASE TABLE'
               and c.table_name not like 'itmp%' loop
        execute format('delete from dbo.%I where upper(btrim(active)) in (''N'', ''0'')', t);
    end loop;
    code := btrim(coalesce(slscd, ''));
    code := regexp_replace(code, '^SO_', '', 'i');
    code := regexp_replace(code, '^[0-9]-', '');
    if code <> '' then
        delete from dbo.custcrlimit l
         where upper(btrim(l.slscd)) = upper(code)
           and not exists (select 1 from dbo.customers c
                            where c.custcd = l.custcd and c.companycd is not distinct from l.companycd
                              and c.plantcd is not distinct from l.plantcd and c.bacd is not distinct from l.bacd
                              and c.salespointcd is not distinct from l.salespointcd);
    end if;
end $$;

-- Get side, after the device tables are in: fills empty location codes of the imported
-- rows from the tb_Company row and stamps GetDateTime where the device left it empty.
create or replace function dbo.pelloran_fixgetdata() returns void
language plpgsql as $$
declare
    t text;
    c text;
    company jsonb;
begin
    select to_jsonb(x) into company from dbo.tb_company x limit 1;
    foreach t in array array[
        'bayar', 'collections', 'orderdtl', 'orders', 'payments', 'returndtl', 'rtn', 'stock', 'stockmstr', 'sales',
        'cn', 'surveydata', 'locationdt', 'visit', 'stkopname', 'transequipment', 'transgalon', 'tgtbanded',
        'voucher', 'msales', 'arbackcheck', 'marketauditdata', 'marketsurveydata', 'customerphone',
        'customerktpdata', 'listapps', 'creditdebitnote', 'creditdebitnotedtl'] loop
        if company is not null then
            foreach c in array array['companycd', 'plantcd', 'bacd', 'salespointcd'] loop
                if dbo.pel_has_column(t, c) then
                    execute format('update dbo.%1$I set %2$I = $1 where coalesce(btrim(%2$I), '''') = ''''', t, c)
                        using company ->> c;
                end if;
            end loop;
        end if;
        if dbo.pel_has_column(t, 'getdatetime') then
            execute format('update dbo.%I set getdatetime = localtimestamp(0) where getdatetime is null', t);
        end if;
    end loop;
end $$;

-- The request body of one uploaded table: one row whose field JSON is the object
-- {"companycd", "plantcd", "bacd", "salespointcd", "slscd", "tablenm", "data"}, data being
-- the compressed, Base64-encoded table with its line breaks removed. Every value is
-- escaped as JSON text, so quotes in the arguments cannot break the body.
create or replace function dbo.pelloran_getjsontosend(payload text, companycd text, plantcd text, bacd text,
                                                      salespointcd text, slscd text, tablenm text)
returns table ("JSON" text)
language sql stable as $$
    select json_build_object('companycd', btrim(companycd), 'plantcd', btrim(plantcd), 'bacd', btrim(bacd),
                             'salespointcd', btrim(salespointcd), 'slscd', btrim(slscd),
                             'tablenm', btrim(tablenm),
                             'data', replace(replace(coalesce(payload, ''), chr(13), ''), chr(10), ''))::text
$$;

-- Stock canvas of one salesman: sets Produk.QTYSTOCK to what he carries, that is his
-- loaded and returned quantities in StockMSTR less the quantities of his orders. Products
-- he does not carry get 0. Without any Produk row (a master-data reset empties it until the
-- next send's download refills it) the handheld would be sent an empty product list, and
-- without any StockMSTR row of his (his get not yet in, or another salesman's get replaced
-- them) there is nothing to compute from, so no handheld is sent a stock of 0 for
-- everything: either way it fails saying why and changes nothing.
create or replace function dbo.sp_pel_upload_stock(slscd text) returns void
language plpgsql as $$
declare
    code text := upper(btrim(coalesce(slscd, '')));
begin
    if not exists (select 1 from dbo.produk) then
        raise exception 'Produk holds no product rows (a send refills them): the stock of salesman % was not computed',
            code;
    end if;
    if not exists (select 1 from dbo.stockmstr m where upper(btrim(m.slscd)) = code) then
        raise exception 'StockMSTR holds no stock rows of salesman %: his stock figures were not computed', code;
    end if;
    update dbo.produk p
       set qtystock = coalesce((select sum(coalesce(m.qtyload, 0) + coalesce(m.qtyreturn, 0))
                                  from dbo.stockmstr m
                                 where upper(btrim(m.slscd)) = code and m.prodcd = p.prodcd), 0)
                    - coalesce((select sum(coalesce(d.qty, 0))
                                  from dbo.orderdtl d
                                  join dbo.orders o on o.orderno = d.orderno
                                 where upper(btrim(o.slscd)) = code and d.prodcd = p.prodcd), 0);
end $$;
