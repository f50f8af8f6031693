if(VORTA_SANITIZE AND VORTA_SANITIZE_THREAD)
  message(FATAL_ERROR "VORTA_SANITIZE and VORTA_SANITIZE_THREAD exclude each other")
endif()
if(VORTA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# ThreadSanitizer for the tests whose code runs on more than one thread (the
# ctest labels "threads" (storage, listing) and "gui"). -O1 keeps them quick.
if(VORTA_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=thread)
endif()
