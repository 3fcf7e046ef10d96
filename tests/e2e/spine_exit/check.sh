[ "$(stat -c %s TAVCO87.DAT)" = 6271 ] && [ ! -e TAVCO87.DAT.new ]
