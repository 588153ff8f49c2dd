release_print("demo: back in the foreground")
