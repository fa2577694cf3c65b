#pragma once

/*
 * Kestrune: installs enciphered SQL scripts into the back end. C ABI.
 *
 * One RunSQL object per script run, used from one thread:
 *   1. kestrune_runsql_create; set KeyCode; set FileNM to the enciphered script file;
 *   2. kestrune_runsql_ConnectSQL;
 *   3. kestrune_runsql_ReadSQLFile(password); read gByteTotal;
 *   4. for n = 1 to gByteTotal: set gByteNumber to n; kestrune_runsql_ExecuteSQL.
 * Texts are UTF-8. Functions returning int return 1 for True and 0 for False. Texts returned
 * by a getter stay valid until the next call of the same getter on that object or its free.
 * The connection settings come from the file that KESTRUNE_CONFIG names
 * (default /etc/lumo/Config.ini).
 */

#if defined(KESTRUNE_BUILDING)
#define KESTRUNE_API __attribute__((visibility("default")))
#else
#define KESTRUNE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kestrune_runsql kestrune_runsql;

/* Receives each message box: its text, style code (0 OK, 16 critical, 48 exclamation,
 * 64 information) and title ("Kestrune" where no title of its own is given). Without a
 * handler the text goes to standard error. */
typedef void (*kestrune_message_fn)(void* context, const char* text, int style, const char* title);

/* The library's version, "major.minor.patch". */
KESTRUNE_API const char* kestrune_version(void);

/* A new object (empty FileNM and KeyCode, numbers 0, not connected); NULL when out of memory. */
KESTRUNE_API kestrune_runsql* kestrune_runsql_create(void);
KESTRUNE_API void kestrune_runsql_free(kestrune_runsql* object);

/* Routes the object's message boxes to `handler` (NULL: standard error again). */
KESTRUNE_API void kestrune_runsql_set_message_handler(kestrune_runsql* object, kestrune_message_fn handler,
                                                      void* context);

/* FileNM: the script file; after a successful ReadSQLFile, the deciphered ".SQL" file. */
KESTRUNE_API const char* kestrune_runsql_get_FileNM(kestrune_runsql* object);
KESTRUNE_API void kestrune_runsql_set_FileNM(kestrune_runsql* object, const char* value);

/* KeyCode: the client's access code; ExecuteSQL runs nothing without the right one. */
KESTRUNE_API void kestrune_runsql_set_KeyCode(kestrune_runsql* object, const char* value);

/* gByteNumber: the 1-based batch that the next ExecuteSQL runs, as decimal text. The set
 * returns 0 and keeps the old value for a text that is not a 32-bit number (type mismatch). */
KESTRUNE_API const char* kestrune_runsql_get_gByteNumber(kestrune_runsql* object);
KESTRUNE_API int kestrune_runsql_set_gByteNumber(kestrune_runsql* object, const char* value);

/* gByteTotal: the number of batches read so far, as decimal text (grows with every read). */
KESTRUNE_API const char* kestrune_runsql_get_gByteTotal(kestrune_runsql* object);

/* Connects to the server of the configuration file; xDatabase is accepted and not used. */
KESTRUNE_API int kestrune_runsql_ConnectSQL(kestrune_runsql* object, const char* xDatabase);

/* Deciphers FileNM with the password into the ".SQL" file (FileNM less its last four
 * characters, and ".SQL"; ".plain.SQL" in place of ".SQL" where that would be FileNM itself)
 * and cuts it into batches. The enciphered file stays until every batch of it has committed: a
 * wrong password, a script that stops half way or a process killed before its batches costs
 * the plain file only. The plain file is removed by the first ExecuteSQL that completes, and
 * wherever the script does not run: a failed batch or commit, a refused KeyCode or script
 * version, the next read, a free; one left by a killed process is replaced and removed by the
 * next run of its script. */
KESTRUNE_API int kestrune_runsql_ReadSQLFile(kestrune_runsql* object, const char* mPassword);

/* Runs batch gByteNumber in a transaction of its own, with its version checks. The batch goes
 * to the server as it stands: a "?" in it is never taken for a parameter marker, and the text
 * it quotes is never rewritten as an ODBC escape. */
KESTRUNE_API int kestrune_runsql_ExecuteSQL(kestrune_runsql* object);

#ifdef __cplusplus
}
#endif
