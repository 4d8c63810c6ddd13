# Runs at install time: writes the menu entry with the full path of the installed executable.
# Expects VONTREL_DESKTOP_IN, VONTREL_DESKTOP_OUT and VONTREL_INSTALL_BINDIR; CMAKE_INSTALL_PREFIX
# is the install prefix.
set(exe "${CMAKE_INSTALL_PREFIX}/${VONTREL_INSTALL_BINDIR}/vontrel")

# TryExec is a plain string value: only a backslash needs escaping.
string(REPLACE "\\" "\\\\" VONTREL_TRY_EXEC "${exe}")

# Exec is a command line: a path with a space or another reserved character is quoted, and
# inside the quotes ", `, $ and \ take a backslash; then the string value escapes every
# backslash once more, and a literal % is written %%.
set(arg "${exe}")
if(arg MATCHES "[] \t\"'\\\\<>~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\" arg "${arg}")
  string(REPLACE "\"" "\\\"" arg "${arg}")
  string(REPLACE "`" "\\`" arg "${arg}")
  string(REPLACE "$" "\\$" arg "${arg}")
  set(arg "\"${arg}\"")
endif()
string(REPLACE "\\" "\\\\" arg "${arg}")
string(REPLACE "%" "%%" VONTREL_EXEC "${arg}")

configure_file("${VONTREL_DESKTOP_IN}" "${VONTREL_DESKTOP_OUT}" @ONLY)
