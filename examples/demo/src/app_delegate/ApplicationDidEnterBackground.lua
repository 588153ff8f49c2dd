release_print("demo: entering the background")
