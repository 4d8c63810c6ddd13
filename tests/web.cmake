# The browser build is made apart from this tree (scripts/web-build.sh, emscripten); when it is
# there and VONTREL_WEB_TEST is on, web_browser plays it in headless Chromium.
option(VONTREL_WEB_TEST "Add the web_browser test: the browser build played in headless Chromium" OFF)
set(VONTREL_WEB_DIR "${PROJECT_SOURCE_DIR}/build-web/web" CACHE PATH "Directory of the browser build under test")
if(VONTREL_WEB_TEST)
  if(EXISTS "${VONTREL_WEB_DIR}/vontrel.js")
    # Replays are compared with this tree's desktop build.
    add_test(NAME web_browser COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web/run.sh ${VONTREL_WEB_DIR}
                                      --desktop=$<TARGET_FILE:vontrel>)
    # 77: the browser build went missing after configuring.
    set_tests_properties(web_browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 420)
  else()
    message(STATUS "web_browser test left out: no browser build in ${VONTREL_WEB_DIR} (scripts/web-build.sh)")
  endif()
endif()
