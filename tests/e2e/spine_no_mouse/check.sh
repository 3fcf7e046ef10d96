[ ! -e TAVCO87.DAT ]
