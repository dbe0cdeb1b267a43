# The browser build's program: merge-duel.js with its .wasm, its worker script and the .data file that
# holds the content (preloaded into /content). scripts/web.sh stages the content with its font.
set(MD_WEB_CONTENT "" CACHE PATH "The content folder packed into the page's data file")
set(MD_WEB_THREADS 12 CACHE STRING "Browser workers started with the page, so that no thread waits for one")
set_target_properties(merge-duel PROPERTIES SUFFIX ".js")
# SDL's browser audio calls these; their names start with "$", which no shell may see, so emcc reads
# the list from a file.
set(md_web_library_funcs ${PROJECT_BINARY_DIR}/library_funcs.json)
file(WRITE ${md_web_library_funcs} "[\"$autoResumeAudioContext\", \"$dynCall\"]")
target_link_options(merge-duel PRIVATE
  -pthread
  -mtail-call
  -fexceptions
  -sPTHREAD_POOL_SIZE=${MD_WEB_THREADS}
  # Shared memory cannot grow cheaply: the game stays well inside this.
  -sINITIAL_MEMORY=134217728
  -sTOTAL_STACK=2097152
  -sENVIRONMENT=web,worker
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${md_web_library_funcs}
  -lidbfs.js
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/src/platform/backend/web/pre.js"
  "SHELL:--preload-file ${MD_WEB_CONTENT}@/content")
set_property(TARGET merge-duel APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/backend/web/pre.js)
