-- Drovetta back end: the stored procedures the console calls, for SQL Server 2016 or later
-- (OPENJSON, STRING_AGG needs 2017). Same meanings as postgres_procedures.sql; called as the
-- programs write them ("EXEC Pelloran_ResetMasterData", command type "stored procedure").
-- Not exercised by the test suite here, which runs PostgreSQL only.
-- Runs after the table script and dbo.pel_record_target.
SET NOCOUNT ON
GO

CREATE OR ALTER PROCEDURE dbo.pel_empty_tables @tables nvarchar(max) AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @t sysname, @sql nvarchar(max);
    DECLARE c CURSOR LOCAL FAST_FORWARD FOR
        SELECT LTRIM(RTRIM(REPLACE(REPLACE(value, NCHAR(13), N''), NCHAR(10), N''))) FROM STRING_SPLIT(@tables, N',');
    OPEN c;
    FETCH NEXT FROM c INTO @t;
    WHILE @@FETCH_STATUS = 0
    BEGIN
        SET @sql = N'DELETE FROM dbo.' + QUOTENAME(@t);
        EXEC sp_executesql @sql;
        FETCH NEXT FROM c INTO @t;
    END
    CLOSE c;
    DEALLOCATE c;
END
GO

-- The get empties each table of its list inside its own transaction: nothing to clean here.
CREATE OR ALTER PROCEDURE dbo.Pelloran_Cleaning_DB AS
BEGIN
    SET NOCOUNT ON;
END
GO

-- The rows of a get stay until its upload succeeded (dbo.GetUploadPending holds it until then).
CREATE OR ALTER PROCEDURE dbo.Pelloran_CleaningSend_DB AS
BEGIN
    SET NOCOUNT ON;
    IF EXISTS (SELECT 1 FROM dbo.GetUploadPending) RETURN;
    EXEC dbo.pel_empty_tables N'Bayar,OrderDtl,Orders,Payments,ReturnDtl,RTN,Stock,StockMSTR,SurveyData,LocationDT,
        Visit,TransEquipment,TransGalon,VOUCHER,ARBACKCHECK,MARKETAUDITDATA,MARKETSURVEYDATA,CUSTOMERPHONE,LISTAPPS,
        CREDITDEBITNOTE,CREDITDEBITNOTEDTL';
END
GO

CREATE OR ALTER PROCEDURE dbo.Pelloran_ResetMasterData AS
BEGIN
    SET NOCOUNT ON;
    EXEC dbo.pel_empty_tables N'BANK,BRANDMASTER,CANCELREASON,CN,COLLECTIONS,CUSTOMERS,CUSTRPS,DISCCUST,DISCCUSTOMER,
        DISCCUSTITEM,DISCCUSTITEMSCALE,DISCCUSTMIX,DISCCUSTMIXITEM,DISCCUSTMIXSCALE,DISCITEM,DISCITEMSCALE,DISCOUNTMIX,
        DISCOUNTMIXSCALE,PRICE,PRICELEVEL,PRODUK,RPS,SECURITY,SALES,TAX,TOP,SURVEYMST,DISCMAST,ENDINGMASTER,PROMO,
        SENDMAILCFG,SLSTARGET,MEVPS,RECOMENDATION,SALESDESC,SPHI,CUSTTARGET,EQUIPMENT,STOCKGALON,SETTINGS,TGTBANDED,
        VOUCHERMST,CUSTCRLIMIT,MIXMST,MIXPRICEMST,MIXPRICESCALE,PHIERMASTER,GENERALSETTINGS,CUSTCURCREDIT,MSTBANDEDN,
        PRDDIVISION,ENDSTOCK,CUSTOMERPHONEMST,CUSTENDINGAR,SYNCLISTSPOINT,LASTCALLCUSTOMER,DISCMIXITEM,
        DISCMIXITEMSCALE,PRICERTN,MSTDATAIMAGE,DASHBOARDDATA,MOBILE_MESSAGES,ACTUALASM,PLACESMASTER,LISTCATALOG,
        CUSTOMERKTPDATA,MIXPRICEOTLMST,TAXGROUPMST,DISCCUSTITEMAVAIL,CUSTGROUP,CUSTOTTOPAY,DISCCUSTOMERSCALE,CUSTDIVOTH,
        MCUSTOMERS,MCUSTRPS,MCUSTTARGET,MSALES,MSETTINGS,MCUSTCRLIMIT,ARBACKCHECKMST,MCOLLECTIONS,MARKETPRODUCTMASTER,
        JCMASTER,OE002043,OE002045,MLASTCALLCUSTOMER,STKOPNAME';
END
GO

-- Writes, for every table that takes downloaded records, a procedure
-- dbo.pel_store_<table> @member (one record whose member names are upper case) and the
-- dispatcher dbo.pel_store_record @table, @member. Their statements are written for their
-- table, so no record looks up the catalogue and each plan is cached; the delete of the
-- earlier copy compares the key with "=" so that the key index serves it (a key with a NULL
-- part falls back to a comparison that treats NULLs as equal). An empty text is NULL in a
-- column that is not text; blob columns take Base64. A value its column cannot take (a date
-- with more fraction digits than the column keeps, a number out of range, text that is no
-- number, date or Base64) raises error 50004 naming the table and the column, so the record,
-- and with it the download's table, is refused instead of stored as NULL. Run it again after
-- the tables change.
CREATE OR ALTER PROCEDURE dbo.pel_make_record_stores AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @table sysname, @target sysname, @keys nvarchar(max), @with nvarchar(max), @cols nvarchar(max),
            @vals nvarchar(max), @checks nvarchar(max), @exact nvarchar(max), @lenient nvarchar(max),
            @keyed nvarchar(max), @sql nvarchar(max), @cases nvarchar(max) = N'';
    DECLARE t CURSOR LOCAL FAST_FORWARD FOR
        SELECT name FROM sys.tables WHERE schema_id = SCHEMA_ID(N'dbo') ORDER BY name;
    OPEN t;
    FETCH NEXT FROM t INTO @table;
    WHILE @@FETCH_STATUS = 0
    BEGIN
        SET @target = NULL;
        SELECT @target = tablenm, @keys = keycols FROM dbo.pel_record_target(@table);
        IF @target = @table
        BEGIN
            -- Every member is read as text by its upper-case name, then converted for its column:
            -- CONVERT, which raises, after a check that names the column of a value that does
            -- not fit (TRY_CONVERT, and the Base64 reading, give NULL for it).
            SELECT @with = STRING_AGG(CAST(QUOTENAME(c.name) + N' nvarchar(max) ''$."' + UPPER(c.name) + N'"'''
                                           AS nvarchar(max)), N', ') WITHIN GROUP (ORDER BY c.column_id),
                   @cols = STRING_AGG(CAST(QUOTENAME(c.name) AS nvarchar(max)), N', ')
                               WITHIN GROUP (ORDER BY c.column_id),
                   @vals = STRING_AGG(CAST(
                       CASE x.kind WHEN N'text' THEN x.src
                                   WHEN N'blob' THEN y.tryconv
                                   ELSE N'CONVERT(' + x.typ + N', NULLIF(' + x.src + N', N''''))' END
                       AS nvarchar(max)), N', ') WITHIN GROUP (ORDER BY c.column_id),
                   @checks = STRING_AGG(CAST(
                       CASE WHEN x.kind <> N'text'
                            THEN N'WHEN NULLIF(' + x.src + N', N'''') IS NOT NULL AND ' + y.tryconv +
                                 N' IS NULL THEN N''' + REPLACE(@table + N'.' + c.name, N'''', N'''''') +
                                 N' cannot take "'' + LEFT(' + x.src + N', 200) + N''"'''
                       END AS nvarchar(max)), N' ') WITHIN GROUP (ORDER BY c.column_id)
              FROM sys.columns c JOIN sys.types ty ON ty.user_type_id = c.user_type_id
             CROSS APPLY (SELECT CASE WHEN ty.name IN (N'nvarchar', N'varchar', N'nchar', N'char') THEN N'text'
                                      WHEN ty.name = N'varbinary' THEN N'blob' ELSE N'value' END AS kind,
                                 ty.name + CASE WHEN ty.name IN (N'decimal', N'numeric')
                                                THEN N'(' + CAST(c.precision AS nvarchar(3)) + N',' +
                                                     CAST(c.scale AS nvarchar(3)) + N')'
                                                ELSE N'' END AS typ,
                                 N'j.' + QUOTENAME(c.name) AS src) x
             CROSS APPLY (SELECT CASE x.kind
                                     WHEN N'blob' THEN N'CAST(N'''' AS xml).value(''xs:base64Binary(sql:column("j.' +
                                                       c.name + N'"))'', ''varbinary(max)'')'
                                     ELSE N'TRY_CONVERT(' + x.typ + N', NULLIF(' + x.src + N', N''''))' END AS tryconv) y
             WHERE c.object_id = OBJECT_ID(N'dbo.' + QUOTENAME(@table));
            SELECT @exact = STRING_AGG(CAST(N't.' + QUOTENAME(k.value) + N' = r.' + QUOTENAME(k.value)
                                            AS nvarchar(max)), N' AND '),
                   @lenient = STRING_AGG(CAST(N'(t.' + QUOTENAME(k.value) + N' = r.' + QUOTENAME(k.value) +
                                              N' OR (t.' + QUOTENAME(k.value) + N' IS NULL AND r.' +
                                              QUOTENAME(k.value) + N' IS NULL))' AS nvarchar(max)), N' AND '),
                   @keyed = STRING_AGG(CAST(N'r.' + QUOTENAME(k.value) + N' IS NOT NULL' AS nvarchar(max)),
                                       N' AND ')
              FROM STRING_SPLIT(@keys, N',') k WHERE k.value <> N'';
            SET @sql = N'CREATE OR ALTER PROCEDURE dbo.' + QUOTENAME(N'pel_store_' + @table) +
                       N' @member nvarchar(max) AS BEGIN SET NOCOUNT ON; ' +
                       CASE WHEN @checks IS NULL THEN N''
                            ELSE N'DECLARE @misfit nvarchar(2048); SELECT @misfit = CASE ' + @checks +
                                 N' END FROM OPENJSON(@member) WITH (' + @with + N') j; ' +
                                 N'IF @misfit IS NOT NULL BEGIN ' +
                                 N'SET @misfit = N''PELLORAN_INSERTRESTDATA: '' + @misfit; ' +
                                 N'THROW 50004, @misfit, 1; END; ' END +
                       N'SELECT TOP 0 * INTO #r FROM dbo.' + QUOTENAME(@table) + N'; ' +
                       N'INSERT INTO #r (' + @cols + N') SELECT ' + @vals + N' FROM OPENJSON(@member) WITH (' +
                       @with + N') j; ' +
                       CASE WHEN @exact IS NULL THEN N''
                            ELSE N'IF EXISTS (SELECT 1 FROM #r r WHERE ' + @keyed + N') ' +
                                 N'DELETE t FROM dbo.' + QUOTENAME(@table) + N' t JOIN #r r ON ' + @exact + N' ' +
                                 N'ELSE DELETE t FROM dbo.' + QUOTENAME(@table) + N' t JOIN #r r ON ' + @lenient +
                                 N'; ' END +
                       N'INSERT INTO dbo.' + QUOTENAME(@table) + N' SELECT * FROM #r; END';
            EXEC sp_executesql @sql;
            SET @cases = @cases + N'IF @table = N''' + @table + N''' BEGIN EXEC dbo.' +
                         QUOTENAME(N'pel_store_' + @table) + N' @member; RETURN; END ';
        END
        FETCH NEXT FROM t INTO @table;
    END
    CLOSE t;
    DEALLOCATE t;
    SET @sql = N'CREATE OR ALTER PROCEDURE dbo.pel_store_record @table sysname, @member nvarchar(max) AS BEGIN ' +
               N'SET NOCOUNT ON; ' + @cases +
               N'DECLARE @message nvarchar(2048) = N''PELLORAN_INSERTRESTDATA: unknown table '' + @table; ' +
               N'THROW 50001, @message, 1; END';
    EXEC sp_executesql @sql;
END
GO

EXEC dbo.pel_make_record_stores;
GO

-- One downloaded record (a JSON array with one object) into the table the service name maps
-- to, replacing the row with the same key (see dbo.pel_make_record_stores). Members match
-- columns without regard to case; empty text is NULL in a column that is not text; blob
-- columns take Base64; a value its column cannot take is an error that names table and column.
CREATE OR ALTER PROCEDURE dbo.PELLORAN_INSERTRESTDATA @tablenm nvarchar(128), @record nvarchar(max) AS
BEGIN
    SET NOCOUNT ON;
    IF @record IS NULL OR LTRIM(RTRIM(@record)) IN (N'', N'[}]', N'[]', N'[{}]', N'{}') RETURN;
    DECLARE @target sysname, @element nvarchar(max), @member nvarchar(max), @message nvarchar(2048);
    SELECT @target = tablenm FROM dbo.pel_record_target(@tablenm);
    IF @target IS NULL
    BEGIN
        SET @message = N'PELLORAN_INSERTRESTDATA: unknown table ' + @tablenm;
        THROW 50001, @message, 1;
    END
    IF ISJSON(@record) = 0
    BEGIN
        SET @message = N'PELLORAN_INSERTRESTDATA: the record for ' + @tablenm + N' is not JSON';
        THROW 50002, @message, 1;
    END
    DECLARE e CURSOR LOCAL FAST_FORWARD FOR SELECT value FROM OPENJSON(@record) WHERE type = 5;
    OPEN e;
    FETCH NEXT FROM e INTO @element;
    WHILE @@FETCH_STATUS = 0
    BEGIN
        -- The same object with upper-case member names, values unchanged.
        SELECT @member = N'{' + STRING_AGG(CAST(N'"' + STRING_ESCAPE(UPPER([key]), 'json') + N'":' +
                             CASE type WHEN 0 THEN N'null' WHEN 1 THEN N'"' + STRING_ESCAPE([value], 'json') + N'"'
                                  ELSE [value] END AS nvarchar(max)), N',') + N'}'
          FROM OPENJSON(@element);
        IF @member IS NOT NULL
            EXEC dbo.pel_store_record @target, @member;
        FETCH NEXT FROM e INTO @element;
    END
    CLOSE e;
    DEALLOCATE e;
END
GO

CREATE OR ALTER PROCEDURE dbo.Pelloran_Cleaning_Inactive @StartDT varchar(20) = NULL, @slscd varchar(50) = NULL AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @since date, @t sysname, @sql nvarchar(max), @code varchar(50), @message nvarchar(2048);
    IF NULLIF(LTRIM(RTRIM(@StartDT)), '') IS NOT NULL
    BEGIN
        SET @since = TRY_CONVERT(date, REPLACE(LTRIM(RTRIM(@StartDT)), '-', ' '), 106);
        IF @since IS NULL SET @since = TRY_CONVERT(date, LTRIM(RTRIM(@StartDT)), 23);
        IF @since IS NULL
        BEGIN
            SET @message = N'Pelloran_Cleaning_Inactive: ' + @StartDT + N' is not a date';
            THROW 50003, @message, 1;
        END
    END
    DECLARE t CURSOR LOCAL FAST_FORWARD FOR
        SELECT o.name FROM sys.columns c JOIN sys.tables o ON o.object_id = c.object_id
         WHERE SCHEMA_NAME(o.schema_id) = 'dbo' AND o.name NOT LIKE 'iTmp%' AND c.name IN ('ENDDT', 'ACTIVE')
         GROUP BY o.name;
    OPEN t;
    FETCH NEXT FROM t INTO @t;
    WHILE @@FETCH_STATUS = 0
    BEGIN
        IF @since IS NOT NULL AND COL_LENGTH(N'dbo.' + QUOTENAME(@t), 'ENDDT') IS NOT NULL
        BEGIN
            SET @sql = N'DELETE FROM dbo.' + QUOTENAME(@t) + N' WHERE ENDDT < @since';
            EXEC sp_executesql @sql, N'@since date', @since = @since;
        END
        IF COL_LENGTH(N'dbo.' + QUOTENAME(@t), 'ACTIVE') IS NOT NULL
        BEGIN
            SET @sql = N'DELETE FROM dbo.' + QUOTENAME(@t) + N' WHERE UPPER(LTRIM(RTRIM(ACTIVE))) IN (''N'', ''0'')';
            EXEC sp_executesql @sql;
        END
        FETCH NEXT FROM t INTO @t;
    END
    CLOSE t;
    DEALLOCATE t;
    SET @code = LTRIM(RTRIM(ISNULL(@slscd, '')));
    IF UPPER(LEFT(@code, 3)) = 'SO_' SET @code = SUBSTRING(@code, 4, 50);
    IF @code LIKE '[0-9]-%' SET @code = SUBSTRING(@code, 3, 50);
    IF @code <> ''
        DELETE l FROM dbo.CUSTCRLIMIT l
         WHERE UPPER(LTRIM(RTRIM(l.SLSCD))) = UPPER(@code)
           AND NOT EXISTS (SELECT 1 FROM dbo.CUSTOMERS c WHERE c.CUSTCD = l.CUSTCD AND c.COMPANYCD = l.COMPANYCD
                              AND c.PLANTCD = l.PLANTCD AND c.BACD = l.BACD AND c.SALESPOINTCD = l.SALESPOINTCD);
END
GO

CREATE OR ALTER PROCEDURE dbo.Pelloran_FixGetData AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @t sysname, @c sysname, @v nvarchar(50), @sql nvarchar(max);
    DECLARE t CURSOR LOCAL FAST_FORWARD FOR
        SELECT LTRIM(RTRIM(REPLACE(REPLACE(value, NCHAR(13), N''), NCHAR(10), N''))) FROM STRING_SPLIT(N'Bayar,Collections,OrderDtl,
        Orders,Payments,ReturnDtl,RTN,Stock,StockMSTR,Sales,CN,SurveyData,LocationDT,Visit,StkOpname,TransEquipment,
        TransGalon,TGTBANDED,VOUCHER,MSALES,ARBACKCHECK,MARKETAUDITDATA,MARKETSURVEYDATA,CUSTOMERPHONE,
        CUSTOMERKTPDATA,LISTAPPS,CREDITDEBITNOTE,CREDITDEBITNOTEDTL', N',');
    OPEN t;
    FETCH NEXT FROM t INTO @t;
    WHILE @@FETCH_STATUS = 0
    BEGIN
        IF EXISTS (SELECT 1 FROM dbo.tb_Company)
        BEGIN
            DECLARE c CURSOR LOCAL FAST_FORWARD FOR
                SELECT v.c FROM (VALUES ('COMPANYCD'), ('PLANTCD'), ('BACD'), ('SALESPOINTCD')) v(c);
            OPEN c;
            FETCH NEXT FROM c INTO @c;
            WHILE @@FETCH_STATUS = 0
            BEGIN
                SELECT TOP 1 @v = CASE @c WHEN 'COMPANYCD' THEN Companycd WHEN 'PLANTCD' THEN Plantcd
                                          WHEN 'BACD' THEN BACD ELSE SalespointCD END FROM dbo.tb_Company;
                IF COL_LENGTH(N'dbo.' + QUOTENAME(@t), @c) IS NOT NULL
                BEGIN
                    SET @sql = N'UPDATE dbo.' + QUOTENAME(@t) + N' SET ' + QUOTENAME(@c) + N' = @v WHERE ISNULL(LTRIM(' +
                               QUOTENAME(@c) + N'), '''') = ''''';
                    EXEC sp_executesql @sql, N'@v nvarchar(50)', @v = @v;
                END
                FETCH NEXT FROM c INTO @c;
            END
            CLOSE c;
            DEALLOCATE c;
        END
        IF COL_LENGTH(N'dbo.' + QUOTENAME(@t), 'GetDateTime') IS NOT NULL
        BEGIN
            SET @sql = N'UPDATE dbo.' + QUOTENAME(@t) + N' SET GetDateTime = GETDATE() WHERE GetDateTime IS NULL';
            EXEC sp_executesql @sql;
        END
        FETCH NEXT FROM t INTO @t;
    END
    CLOSE t;
    DEALLOCATE t;
END
GO

CREATE OR ALTER PROCEDURE dbo.Pelloran_GeTJSONtoSend @payload nvarchar(max), @companycd nvarchar(50),
    @plantcd nvarchar(50), @bacd nvarchar(50), @salespointcd nvarchar(50), @slscd nvarchar(50), @tablenm nvarchar(128)
AS
BEGIN
    SET NOCOUNT ON;
    SELECT (SELECT LTRIM(RTRIM(@companycd)) AS companycd, LTRIM(RTRIM(@plantcd)) AS plantcd,
                   LTRIM(RTRIM(@bacd)) AS bacd, LTRIM(RTRIM(@salespointcd)) AS salespointcd,
                   LTRIM(RTRIM(@slscd)) AS slscd, LTRIM(RTRIM(@tablenm)) AS tablenm,
                   REPLACE(REPLACE(ISNULL(@payload, N''), NCHAR(13), N''), NCHAR(10), N'') AS data
               FOR JSON PATH, WITHOUT_ARRAY_WRAPPER, INCLUDE_NULL_VALUES) AS [JSON];
END
GO

-- Without any Produk row the handheld would be sent an empty product list, and without any
-- StockMSTR row of the salesman there is nothing to compute from: either way it fails saying
-- why and changes nothing, so no handheld is sent no products or a stock of 0 for everything.
CREATE OR ALTER PROCEDURE dbo.sp_Pel_Upload_Stock @slscd varchar(50) AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @code varchar(50) = UPPER(LTRIM(RTRIM(ISNULL(@slscd, ''))));
    IF NOT EXISTS (SELECT 1 FROM dbo.Produk)
    BEGIN
        DECLARE @noProducts nvarchar(200) =
            N'Produk holds no product rows (a send refills them): the stock of salesman ' + @code +
            N' was not computed';
        THROW 50001, @noProducts, 1;
    END;
    IF NOT EXISTS (SELECT 1 FROM dbo.StockMSTR m WHERE UPPER(LTRIM(RTRIM(m.SLSCD))) = @code)
    BEGIN
        DECLARE @message nvarchar(200) =
            N'StockMSTR holds no stock rows of salesman ' + @code + N': his stock figures were not computed';
        THROW 50001, @message, 1;
    END;
    UPDATE p
       SET QTYSTOCK = ISNULL((SELECT SUM(ISNULL(m.QTYLOAD, 0) + ISNULL(m.QTYRETURN, 0)) FROM dbo.StockMSTR m
                               WHERE UPPER(LTRIM(RTRIM(m.SLSCD))) = @code AND m.PRODCD = p.PRODCD), 0)
                    - ISNULL((SELECT SUM(ISNULL(d.QTY, 0)) FROM dbo.OrderDtl d JOIN dbo.Orders o ON o.ORDERNO = d.ORDERNO
                               WHERE UPPER(LTRIM(RTRIM(o.SLSCD))) = @code AND d.PRODCD = p.PRODCD), 0)
      FROM dbo.Produk p;
END
GO
