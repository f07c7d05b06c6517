# cmake -DIN=utf8.txt -DOUT=gbk.txt -P gbk_crlf.cmake: the UTF-8 text with LF line ends as GBK
# with CR LF, through the build machine's iconv.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(WRITE ${OUT}.crlf "${text}")
execute_process(COMMAND iconv -f UTF-8 -t GBK ${OUT}.crlf OUTPUT_FILE ${OUT} RESULT_VARIABLE failed)
file(REMOVE ${OUT}.crlf)
if(failed)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${IN} has characters GBK lacks")
endif()
