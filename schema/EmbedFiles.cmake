# Writes a C++ source that holds the text of schema files, so that the programs carry what
# they read at run time instead of reading the source tree.
#   cmake -DFOLDER=<schema folder> -DFILES=<name,name,...> -DOUTPUT=<file.cpp> -P EmbedFiles.cmake
# Each file becomes an array of its bytes (any byte may occur, so no string literal is used).
string(REPLACE "," ";" names "${FILES}")
set(arrays "")
set(lookups "")
set(index 0)
foreach(name IN LISTS names)
    file(READ "${FOLDER}/${name}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR bytes "${digits} / 2")
    # Lines of 32 bytes (64 hex digits) keep the generated file readable.
    string(REPEAT "[0-9a-f]" 64 line)
    string(REGEX REPLACE "(${line})" "\\1\n    " hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
    string(APPEND arrays "// ${name}\nconst unsigned char kFile${index}[] = {\n    ${hex}0x00};\n")
    string(APPEND lookups "    if (name == \"${name}\") {\n"
                          "        return std::string_view(reinterpret_cast<const char*>(kFile${index}), ${bytes});\n"
                          "    }\n")
    math(EXPR index "${index} + 1")
endforeach()
string(CONCAT text
    "// Generated at build time by schema/EmbedFiles.cmake from the schema folder; do not edit.\n"
    "#include \"schema/BuiltInSchemaFiles.h\"\n\nnamespace drovetta {\nnamespace {\n\n${arrays}\n"
    "} // namespace\n\n"
    "std::optional<std::string_view> BuiltInSchemaFiles::Find(std::string_view name)\n{\n${lookups}"
    "    return std::nullopt;\n}\n\n} // namespace drovetta\n")
# Rewritten only when it changes, so an unchanged schema recompiles nothing.
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
